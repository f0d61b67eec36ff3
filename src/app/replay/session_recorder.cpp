/*
 * Collects input, frame lengths and digests while the engine runs, through an input listener and
 * an end-of-frame stage installed by the constructor. Input and lengths arrive before their frame
 * and are filed under the next frame number, while digests use the current one. finish() closes
 * the collection and writes it out.
 */
#include "app/replay/session_recorder.h"

#include <fstream>

#include "app/replay/scene_digest.h"
#include "platform/input/input.h"

namespace kd::app {

// Shared with the two callbacks through weak pointers, so a callback that outlives the recorder
// finds nothing to lock and returns.
struct SessionRecorder::State {
  SessionRecording recording;
  bool recording_ = true;
};

namespace {
constexpr double kFrame = 1.0 / 60.0;
}

SessionRecorder::SessionRecorder(Engine& engine, SessionRecording start)
    : engine_(engine), state_(std::make_shared<State>()) {
  state_->recording = std::move(start);
  std::weak_ptr<State> weak = state_;
  engine.service<Input>().setFeedListener([weak, &engine](InputEventKind kind, Vec2 position) {
    auto state = weak.lock();
    if (!state || !state->recording_) return;
    // Input fed while frameCount is 10 is read by frame 11.
    state->recording.events.push_back({engine.time().frameCount + 1, kind, position});
  });
  // After the frame's work, before the deferred destruction: the replay digests at the same point.
  engine.addStage(FrameStage::EndOfFrame, [weak, &engine] {
    auto state = weak.lock();
    if (!state || !state->recording_) return;
    const uint64_t frame = engine.time().frameCount;
    state->recording.frames = frame;
    if (frame % static_cast<uint64_t>(state->recording.digestEvery) == 0) state->recording.digests.push_back({frame, sceneDigest(engine)});
  });
}

SessionRecorder::~SessionRecorder() {
  // After finish() the listener is already gone, so one installed since then is left alone.
  if (state_->recording_) engine_.service<Input>().setFeedListener({});
}

void SessionRecorder::noteFrameLength(double seconds) {
  // Must be called before the frame runs, while frameCount still names the previous one.
  if (state_->recording_ && seconds != kFrame) state_->recording.frameLengths.push_back({engine_.time().frameCount + 1, seconds});
}

bool SessionRecorder::finish(const std::filesystem::path& file, std::string& error) {
  SessionRecording& r = state_->recording;
  if (state_->recording_) {
    state_->recording_ = false;
    engine_.service<Input>().setFeedListener({});
    r.frames = engine_.time().frameCount;
    // Events fed after the last frame were never read.
    while (!r.events.empty() && r.events.back().frame > r.frames) r.events.pop_back();
    // With digestEvery 10 and 25 frames the digests are 10, 20 and this extra 25; after 20 frames
    // the last one already exists and is not repeated.
    if (r.digests.empty() || r.digests.back().frame != r.frames) r.digests.push_back({r.frames, sceneDigest(engine_)});
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << writeRecording(r);
  // Closing first flushes the buffer, so a failed final write shows in the check below.
  out.close();
  if (!out) {
    error = "can't write the recording " + file.string();
    return false;
  }
  return true;
}

}  // namespace kd::app

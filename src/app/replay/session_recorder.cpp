/*
 * Writes a session to disk while the engine runs it. The constructor writes the head and hooks a
 * listener into the input and a stage into the end of the frame; both work on a shared State,
 * where events and lengths wait until the stage writes them out with the frame's digest. finish()
 * closes the file with the last digest and the frame count. The first error is kept and stops the
 * recording.
 */
#include "app/replay/session_recorder.h"

#include <fstream>
#include <optional>
#include <vector>

#include "app/replay/scene_digest.h"
#include "platform/input/input.h"
#include "platform/log/log.h"

namespace kd::app {

struct SessionRecorder::State {
  SessionRecording head;
  std::filesystem::path file;
  std::ofstream out;
  std::string error;
  bool recording = true;
  // Fed but not yet read by a frame: written once the frame that reads them has run.
  std::vector<RecordedEvent> pendingEvents;
  std::vector<RecordedFrameLength> pendingLengths;
  uint64_t framesWritten = 0;
  std::optional<uint64_t> lastDigestFrame;

  // Writes what frame `frame` read and did; flushed when anything was written.
  void writeFrame(uint64_t frame, const std::string& digest) {
    std::string lines;
    // Lengths, then events, then the digest: the same order writeRecording gives items of one
    // frame.
    for (const RecordedFrameLength& l : pendingLengths)
      if (l.frame <= frame) lines += frameLengthLine(l);
    std::erase_if(pendingLengths, [frame](const RecordedFrameLength& l) { return l.frame <= frame; });
    for (const RecordedEvent& e : pendingEvents)
      if (e.frame <= frame) lines += eventLine(e);
    std::erase_if(pendingEvents, [frame](const RecordedEvent& e) { return e.frame <= frame; });
    lines += digest;
    // Set before the early return, so a frame that wrote no line still counts towards the closing
    // frame count.
    framesWritten = frame;
    if (lines.empty()) return;
    out << lines;
    out.flush();
    if (!out) fail("can't write the recording " + file.string());
  }
  void fail(std::string why) {
    if (error.empty()) error = std::move(why);
    recording = false;
  }
};

namespace {
constexpr double kFrame = 1.0 / 60.0;
}

SessionRecorder::SessionRecorder(Engine& engine, SessionRecording start, std::filesystem::path file)
    : engine_(engine), state_(std::make_shared<State>()) {
  State& s = *state_;
  s.head = std::move(start);
  s.file = std::move(file);
  s.framesWritten = engine.time().frameCount;
  s.out.open(s.file, std::ios::binary | std::ios::trunc);
  if (s.out) {
    s.out << recordingHead(s.head);
    s.out.flush();
  }
  if (!s.out) {
    s.fail("can't write the recording " + s.file.string());
    return;
  }
  // The recorder holds the one lasting reference to State; the callbacks hold weak ones. The stage
  // is not removed when the recorder goes, and then finds nothing to lock and returns.
  std::weak_ptr<State> weak = state_;
  engine.service<Input>().setFeedListener([weak, &engine](InputEventKind kind, Vec2 position) {
    auto state = weak.lock();
    if (!state || !state->recording) return;
    // frameCount is the last frame begun, so input fed between frames 41 and 42 is stored under
    // 42, the frame that reads it.
    state->pendingEvents.push_back({engine.time().frameCount + 1, kind, position});
  });
  // After the frame's work, before the deferred destruction: the replay digests at the same point.
  engine.addStage(FrameStage::EndOfFrame, [weak, &engine] {
    auto state = weak.lock();
    if (!state || !state->recording) return;
    const uint64_t frame = engine.time().frameCount;
    if (frame > kMaxRecordedFrames) {
      Log::warning("recording: stopped at frame " + std::to_string(kMaxRecordedFrames) + ", the longest a recording holds");
      state->recording = false;
      return;
    }
    std::string digest;
    if (frame % static_cast<uint64_t>(state->head.digestEvery) == 0) {
      digest = digestLine({frame, sceneDigest(engine)});
      state->lastDigestFrame = frame;
    }
    state->writeFrame(frame, digest);
  });
}

SessionRecorder::~SessionRecorder() {
  if (state_->recording) engine_.service<Input>().setFeedListener({});
}

const std::string& SessionRecorder::error() const { return state_->error; }

void SessionRecorder::noteFrameLength(double seconds) {
  // An exact comparison on purpose: the replayer falls back to this same constant, so a skipped
  // length is restored bit for bit.
  if (state_->recording && seconds != kFrame) state_->pendingLengths.push_back({engine_.time().frameCount + 1, seconds});
}

bool SessionRecorder::finish(std::string& error) {
  State& s = *state_;
  if (s.out.is_open() && s.error.empty()) {
    // Recording stops first, so nothing fed from here on is queued. A second call finds the file
    // closed and just returns the same outcome.
    s.recording = false;
    engine_.service<Input>().setFeedListener({});
    // Events fed after the last frame were never read: they stay out.
    const uint64_t frames = s.framesWritten;
    // With digestEvery 10 and 95 frames, the stage digested frame 90 last, so frame 95 is digested
    // here; with 90 frames nothing is added.
    if (s.lastDigestFrame != frames) s.out << digestLine({frames, sceneDigest(engine_)});
    s.out << framesLine(frames);
    s.out.close();
    if (!s.out) s.fail("can't write the recording " + s.file.string());
  }
  error = s.error;
  return s.error.empty();
}

}  // namespace kd::app

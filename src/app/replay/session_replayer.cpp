/*
 * Drives an engine through a recorded session and checks that it goes the same way. The caller
 * repeats playFrame until done, then calls finish once. When checking, an end-of-frame stage calls
 * compare during each frame, and both compare and finish move the same nextDigest_ cursor through
 * the recorded digests. The recording is held by reference and must outlive the replayer.
 */
#include "app/replay/session_replayer.h"

#include "app/replay/scene_digest.h"
#include "platform/input/input.h"

namespace kd::app {
namespace {

constexpr double kFrame = 1.0 / 60.0;

}  // namespace

SessionReplayer::SessionReplayer(Engine& engine, const SessionRecording& recording, bool check)
    : engine_(engine), recording_(recording), check_(check) {
  if (!check_) return;
  // The stage stays in the engine and captures this. The expired token tells it that finish has
  // run or the replayer is gone, before any member is touched.
  std::weak_ptr<bool> alive = alive_;
  engine.addStage(FrameStage::EndOfFrame, [this, alive] {
    if (alive.expired()) return;
    compare(engine_.time().frameCount);
  });
}

bool SessionReplayer::done() const { return engine_.time().frameCount >= recording_.frames || engine_.quitRequested(); }

void SessionReplayer::compare(uint64_t frame) {
  while (nextDigest_ < recording_.digests.size() && recording_.digests[nextDigest_].frame < frame) ++nextDigest_;
  if (nextDigest_ >= recording_.digests.size() || recording_.digests[nextDigest_].frame != frame) return;
  // The last digest is taken once the session is over, like the recording's.
  if (frame == recording_.frames && frame % static_cast<uint64_t>(recording_.digestEvery) != 0) return;
  const uint64_t recorded = recording_.digests[nextDigest_++].digest;
  ++mismatch_->compared;
  // Once a difference is known, later digests are counted but the scene is not digested again; the
  // first difference is the one kept.
  if (mismatch_->value) return;
  const uint64_t replayed = sceneDigest(engine_);
  if (replayed != recorded) mismatch_->value = DigestMismatch{frame, recorded, replayed};
}

void SessionReplayer::playFrame() {
  // The frame about to run, numbered as the recorder numbers the events it stores.
  const uint64_t frame = engine_.time().frameCount + 1;
  Input& input = engine_.service<Input>();
  while (nextEvent_ < recording_.events.size() && recording_.events[nextEvent_].frame <= frame) {
    const RecordedEvent& e = recording_.events[nextEvent_++];
    input.feed(e.kind, e.position);
    if (e.kind == InputEventKind::Resize && resize_) resize_(static_cast<int>(e.position.x), static_cast<int>(e.position.y));
  }
  double length = kFrame;
  while (nextLength_ < recording_.frameLengths.size() && recording_.frameLengths[nextLength_].frame <= frame) {
    // Just an exact match sets the length; entries for earlier frames are passed over.
    if (recording_.frameLengths[nextLength_].frame == frame) length = recording_.frameLengths[nextLength_].seconds;
    ++nextLength_;
  }
  engine_.frame(length);
}

int SessionReplayer::finish(std::ostream& out) {
  const uint64_t frames = engine_.time().frameCount;
  // Takes the digest compare left behind. If compare already used it, the cursor has moved on and
  // nothing is compared twice.
  if (check_ && !mismatch_->value && frames == recording_.frames && nextDigest_ < recording_.digests.size() &&
      recording_.digests[nextDigest_].frame == frames) {
    const uint64_t recorded = recording_.digests[nextDigest_++].digest;
    ++mismatch_->compared;
    const uint64_t replayed = sceneDigest(engine_);
    if (replayed != recorded) mismatch_->value = DigestMismatch{frames, recorded, replayed};
  }
  *alive_ = false;
  // Switches the end-of-frame stage off, should the engine run further frames.
  alive_.reset();
  if (recording_.cutShort)
    out << "replay: the recording was cut short (no closing frame count); played up to its last frame, " << recording_.frames
        << std::endl;
  if (frames < recording_.frames) out << "replay: the game quit at frame " << frames << " of " << recording_.frames << std::endl;
  if (!check_) {
    out << "replay: " << frames << " frames played" << std::endl;
    return 0;
  }
  if (mismatch_->value) {
    const DigestMismatch& m = *mismatch_->value;
    out << "replay: differs at frame " << m.frame << " (recorded " << digestText(m.recorded) << ", replayed " << digestText(m.replayed) << ")" << std::endl;
    return 1;
  }
  // When checking, an early quit is a failure even if the digests compared so far were equal.
  if (frames < recording_.frames) return 1;
  if (mismatch_->compared == 0) {
    out << "replay: " << frames << " frames and no digest to compare: nothing was checked" << std::endl;
    return 1;
  }
  out << "replay: " << frames << " frames, " << mismatch_->compared << " digests equal" << std::endl;
  return 0;
}

}  // namespace kd::app

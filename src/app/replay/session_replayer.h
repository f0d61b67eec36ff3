#pragma once
// Plays a recorded session back into a freshly started engine, frame for frame: before each
// frame the events recorded for it are fed and its recorded length is used. With checking on,
// the scene is digested at the same points as in the recording and the first frame whose digest
// differs is kept.
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>

#include "app/replay/session_recording.h"
#include "platform/core/engine.h"

namespace kd::app {

struct DigestMismatch {
  uint64_t frame = 0;
  uint64_t recorded = 0;
  uint64_t replayed = 0;
};

class SessionReplayer {
 public:
  SessionReplayer(Engine& engine, const SessionRecording& recording, bool check);

  // Called with each recorded resize as it is fed (a replay in a window resizes the window).
  void setResizeHandler(std::function<void(int width, int height)> handler) { resize_ = std::move(handler); }

  bool done() const;
  // Feeds the next frame's events and runs it.
  void playFrame();
  // After the last frame: the last digest compared (when checking) and the result printed;
  // the exit code (0 equal or unchecked, 1 a frame differs).
  int finish(std::ostream& out);

  const std::optional<DigestMismatch>& firstMismatch() const { return mismatch_->value; }

 private:
  struct Mismatch {
    std::optional<DigestMismatch> value;
    size_t compared = 0;
  };
  void compare(uint64_t frame);

  Engine& engine_;
  const SessionRecording& recording_;
  bool check_;
  std::function<void(int, int)> resize_;
  size_t nextEvent_ = 0;
  size_t nextLength_ = 0;
  size_t nextDigest_ = 0;
  std::shared_ptr<Mismatch> mismatch_ = std::make_shared<Mismatch>();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kd::app

#pragma once
// Records a running session into a recording file as it runs: every input event as it is fed,
// with the frame that will read it; the length of every frame that was not 1/60 s; and a scene
// digest after every `digestEvery`-th frame and after the last one. Each frame's lines are
// written and flushed at the end of that frame, so a session that is killed or crashes leaves a
// recording that plays back up to its last frame; a clean finish adds the closing frame count.
#include <filesystem>
#include <memory>
#include <string>

#include "app/replay/session_recording.h"
#include "platform/core/engine.h"

namespace kd::app {

class SessionRecorder {
 public:
  // `start` carries the run's settings (seed, clock start, ...); the file is created and its
  // head written at once. When that fails, error() says why and nothing is recorded.
  SessionRecorder(Engine& engine, SessionRecording start, std::filesystem::path file);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Empty while the file is being written well.
  const std::string& error() const;
  // Window runs: the length of the frame about to run.
  void noteFrameLength(double seconds);
  // Stops recording, adds the last digest and the frame count and closes the file; false (with
  // `error`) when the recording could not be written whole.
  bool finish(std::string& error);

 private:
  struct State;
  Engine& engine_;
  std::shared_ptr<State> state_;
};

}  // namespace kd::app

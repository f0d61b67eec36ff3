#pragma once
// Records a running session into a SessionRecording: every input event as it is fed, with the
// frame that will read it; the length of every frame that was not 1/60 s; and a scene digest
// after every `digestEvery`-th frame and after the last one.
#include <filesystem>
#include <memory>
#include <string>

#include "app/replay/session_recording.h"
#include "platform/core/engine.h"

namespace kd::app {

class SessionRecorder {
 public:
  // `start` carries the run's settings (seed, clock start, ...); recording begins at once.
  SessionRecorder(Engine& engine, SessionRecording start);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Window runs: the length of the frame about to run.
  void noteFrameLength(double seconds);
  // Stops recording, adds the last digest and writes the file; false (with `error`) when it
  // can't be written.
  bool finish(const std::filesystem::path& file, std::string& error);

 private:
  struct State;
  Engine& engine_;
  std::shared_ptr<State> state_;
};

}  // namespace kd::app

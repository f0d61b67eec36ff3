#pragma once
// The frame's cached time: scaled game time (stands still while the time scale is 0), real time,
// and the fixed physics step.
#include <cstdint>

namespace kd {

struct Time {
  double time = 0;              // scaled seconds since start
  double unscaledTime = 0;      // real (simulated real in headless runs) seconds since start
  float deltaTime = 0;          // scaled length of this frame; the physics step inside physics hooks
  float unscaledDeltaTime = 0;  // real length of this frame
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  int maxPhysicsStepsPerFrame = 8;  // a stall must not make the next frames spiral
  uint64_t frameCount = 0;
  bool inPhysicsStep = false;
  int physicsStepsThisFrame = 0;
  double physicsAccumulator = 0;
};

}  // namespace kd

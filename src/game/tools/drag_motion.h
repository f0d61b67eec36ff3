#pragma once
// The movement both drag components share: following the finger below a top line, and gliding
// back home.
#include "platform/core/engine.h"

namespace drag_motion {

// Screen point of the top line: the world position of "Canvas/TopLimit", moved down by
// `worldUnitsLower`. Throws kd::ContentError naming `who` when the scene has no such object.
kd::Vec3 topLine(kd::Engine& engine, const kd::GameObject& who, float worldUnitsLower);

// One frame of following: the finger's screen point plus `offset`, held below `topLineY`, turned
// into a world point `depth` in front of the camera; the object covers the fraction `rate` of
// its way there (clamped to 0..1).
void followPointer(kd::GameObject& object, kd::Vec3 offset, float topLineY, float depth, float rate);

// One frame of the glide to `home` (local space) covering the fraction `rate` of the way; when
// closer than 0.2 the object is put on `home` exactly and true is returned.
bool glideHome(kd::GameObject& object, kd::Vec3 home, float rate);

}  // namespace drag_motion

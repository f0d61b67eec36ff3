#pragma once
// A digest of the game's state, not of its pixels: the active scene, the time scale and, for
// every object (persistent ones included), its name, active flag, transform and rect, and each
// component's type, enabled flag and declared fields. Two runs that went the same way have the
// same digest at the same frame; drawing (or not drawing) a frame never changes it.
#include <cstdint>

#include "platform/core/engine.h"

namespace kd::app {

uint64_t sceneDigest(Engine& engine);

}  // namespace kd::app

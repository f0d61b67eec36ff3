#pragma once
// One headless engine for the whole fuzzing process (no data folder: nothing is written).
#include "platform/core/engine.h"

namespace kd::fuzz {

Engine& engine();
// Destroys every root object, so each input starts from an empty world.
void clearWorld();

}  // namespace kd::fuzz

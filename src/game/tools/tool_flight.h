#pragma once
// The flight of a tool onto its spot by itself: a taping tool dragged onto a spot, a hold-over
// tool that goes to its spot to work there. The flight holds the tool in place of the finger (its
// drag component neither follows the pointer nor glides home, and does not send it home when it
// is let go) and moves it in straight steps of at most `longestStep`, one every 0.02 s of game
// time, until it is within 10 units of the goal in x and y. Putting it onto the spot exactly, and
// what it does there, is the caller's.
#include <functional>
#include <optional>

#include "platform/core/engine.h"

namespace tool_flight {

// What the flight moves: the tool's world position, keeping its depth; or its local position in
// its row, coming to the row's plane (z 0) on the way.
enum class Space { World, Row };

// The goal's x and y in that space, asked before every step; nullopt once there is nothing to fly
// to any more, and the flight ends where the tool is.
using Goal = std::function<std::optional<kd::Vec2>()>;

// Await it from the tool's own sequence; keep the returned sequence in a named local meanwhile.
kd::Sequence flyTowards(kd::Handle<kd::GameObject> tool, Space space, float longestStep, Goal goal);

}  // namespace tool_flight

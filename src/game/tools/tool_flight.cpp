/*
 * Moves a tool towards a goal as an awaited sequence, reading both positions afresh before each
 * step. It marks the drag component as held and leaves it so; the caller clears that.
 */
#include "game/tools/tool_flight.h"

#include "game/tools/item_drag_script.h"

namespace tool_flight {

namespace {
constexpr double kStepSeconds = 0.02;
constexpr float kArrivalDistance = 10;
}  // namespace

kd::Sequence flyTowards(kd::Handle<kd::GameObject> tool, Space space, float longestStep, Goal goal) {
  if (auto* drag = tool ? tool->get<ItemDragScript>() : nullptr) {
    drag->returnToStartPosition = false;
    drag->isHoldingItem = true;
  }
  for (;;) {
    if (!tool) co_return;
    const std::optional<kd::Vec2> to = goal();
    if (!to) co_return;
    const kd::Vec3 at = space == Space::World ? tool->position() : tool->localPosition();
    // Depth plays no part in arrival. With steps of 0.2, a tool 10.5 away stops after three, at
    // about 9.9.
    if (kd::distance(at.xy(), *to) <= kArrivalDistance) co_return;
    const float z = space == Space::World ? at.z : 0.0f;
    const kd::Vec3 next = kd::moveTowards(at, {to->x, to->y, z}, longestStep);
    if (space == Space::World)
      tool->setPosition(next);
    else
      tool->setLocalPosition(next);
    co_await kd::wait::seconds(kStepSeconds);
  }
}

}  // namespace tool_flight

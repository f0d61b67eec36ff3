/*
 * Computes tool movement one frame at a time; the callers keep all state and pass the fraction of
 * the way to cover. Following works from screen to world space, while the glide stays in local
 * space, so home moves along with the parent.
 */
#include "game/tools/drag_motion.h"

#include "platform/camera/camera.h"
#include "platform/core/content_error.h"
#include "platform/input/input.h"

namespace drag_motion {

namespace {
constexpr float kHomeSnapDistance = 0.2f;
}

kd::Vec3 topLine(kd::Engine& engine, const kd::GameObject& who, float worldUnitsLower) {
  kd::GameObject* line = engine.find("Canvas/TopLimit");
  if (!line) throw kd::ContentError(who.path() + ": no object \"Canvas/TopLimit\" for the top line");
  return engine.service<kd::Camera>().worldToScreen(line->position() - kd::Vec3{0, worldUnitsLower, 0});
}

void followPointer(kd::GameObject& object, kd::Vec3 offset, float topLineY, float depth, float rate) {
  kd::Engine& engine = object.engine();
  kd::Vec2 pointer = engine.service<kd::Input>().pointerPosition();
  kd::Vec3 screen{pointer.x + offset.x, pointer.y + offset.y, depth};
  // Capped after the offset is added, so a finger above the line still moves the object sideways.
  if (screen.y > topLineY) screen.y = topLineY;
  kd::Vec3 target = engine.service<kd::Camera>().screenToWorld(screen);
  object.setPosition(kd::lerp(object.position(), target, rate));
}

bool glideHome(kd::GameObject& object, kd::Vec3 home, float rate) {
  kd::Vec3 p = kd::lerp(object.localPosition(), home, rate);
  object.setLocalPosition(p);
  // The lerp alone only shrinks the distance and would not end. From 1 unit away at rate 0.5 it
  // leaves 0.5, 0.25, then 0.125, which snaps.
  if (kd::distance(p, home) >= kHomeSnapDistance) return false;
  object.setLocalPosition(home);
  return true;
}

}  // namespace drag_motion

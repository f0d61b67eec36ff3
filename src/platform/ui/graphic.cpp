/*
 * Maps screen points through the camera into an object's local space for touch tests, and combines
 * colour, tint and canvas group alpha at each call, with no result cached.
 */
#include "platform/ui/graphic.h"

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_pointer_router.h"

namespace kd {

Vec2 screenToLocalPoint(const GameObject& object, Vec2 screen) {
  Camera& camera = object.engine().service<Camera>();
  // The depth passed is the object's distance from the camera along z, so the point lands on the
  // object's plane.
  Vec3 world = camera.screenToWorld({screen.x, screen.y, object.worldZ() - camera.position().z});
  return object.worldToLocal().apply(world.xy());
}

bool rectContainsScreenPoint(const GameObject& object, Vec2 screen, float padding) {
  // An element scaled to nothing (a closed popup) covers no point at all.
  Affine2 m = object.localToWorld();
  // A zero determinant leaves no inverse, so this check must precede the conversion to local
  // space.
  if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
  Vec2 p = screenToLocalPoint(object, screen);
  Vec2 min = object.rectMin() - Vec2{padding, padding};
  Vec2 max = object.rectMin() + object.rectSize() + Vec2{padding, padding};
  return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

bool Graphic::containsScreenPoint(Vec2 screen) const { return rectContainsScreenPoint(gameObject(), screen, raycastPadding); }

float Graphic::effectiveAlpha() const { return color.a * canvasGroupStateOf(gameObject()).alpha; }

Color Graphic::drawColor() const {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, effectiveAlpha() * tint.a};
}

void Graphic::onCreated() { engine().service<UiPointerRouter>(); }

}  // namespace kd

/*
 * Moves an object with the held pointer: a press stores the world offset from pointer to object,
 * and each frame adds it back.
 */
#include "support/demo/demo_drag.h"

#include "platform/camera/camera.h"
#include "platform/input/input.h"

namespace kd::app {

KD_REGISTER_COMPONENT(DemoDrag, "DemoDrag");

void DemoDrag::declareFields(FieldList<DemoDrag>& f) { f.state("dragging", &DemoDrag::dragging); }

Vec3 DemoDrag::pointerWorld() const {
  const Camera& camera = engine().service<Camera>();
  Vec2 screen = engine().service<Input>().pointerPosition();
  // Projects at the object's own distance: object z 0 and camera z -10 give depth 10.
  float depth = gameObject().position().z - camera.position().z;
  return camera.screenToWorld({screen.x, screen.y, depth});
}

void DemoDrag::onColliderPress() {
  dragging = true;
  grabOffset_ = gameObject().position() - pointerWorld();
}

void DemoDrag::onColliderRelease() { dragging = false; }

void DemoDrag::onFrame() {
  if (!dragging) return;
  // Ends the drag even if no release reached this collider.
  if (!engine().service<Input>().pointerHeld()) {
    dragging = false;
    return;
  }
  gameObject().setPosition(pointerWorld() + grabOffset_);
}

}  // namespace kd::app

#pragma once
// Presses on 2D colliders (the pointer routing step of the frame). When the pointer goes down,
// the topmost collider under it (Physics2D::topmostAt) has every enabled component of its object
// receive onColliderPress(); when the pointer goes up, the object that got the press receives
// onColliderRelease(), wherever the pointer is by then (nothing if it was destroyed meanwhile).
// Created with the physics world; UI elements do not block these presses.
#include "platform/core/handle.h"

namespace kd {

class Engine;
class GameObject;

class ColliderPointerRouter {
 public:
  explicit ColliderPointerRouter(Engine& engine);

  // The object holding the current press, if any.
  GameObject* pressedObject() const { return pressed_.get(); }

 private:
  void route();
  Engine& engine_;
  Handle<GameObject> pressed_;
};

}  // namespace kd

/*
 * Sends pointer presses to the object of the topmost 2D collider and remembers that object for the
 * release. route() runs as the engine's Pointer stage. The object is kept as a handle because it
 * may be destroyed between press and release.
 */
#include "platform/physics2d/collider_pointer_router.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics_world_2d.h"

namespace kd {
namespace {

template <class Hook>
void sendToObject(GameObject& object, const char* name, Hook hook) {
  // Handles are collected before any hook runs, since a hook may add or destroy components; each
  // is resolved again just before its call.
  std::vector<Handle<Component>> receivers;
  for (auto& c : object.components()) receivers.emplace_back(c.get());
  for (auto& h : receivers) {
    Component* c = h.get();
    if (c && c->isActiveAndEnabled()) guardedCall(c, name, [&] { hook(*c); });
  }
}

}  // namespace

ColliderPointerRouter::ColliderPointerRouter(Engine& engine) : engine_(engine) {
  engine_.addStage(FrameStage::Pointer, [this] { route(); });
}

void ColliderPointerRouter::route() {
  Input& input = engine_.service<Input>();
  // An up before a down in one frame belongs to the earlier press.
  if (input.pointerUp()) {
    GameObject* released = pressed_.get();
    // Cleared before the hooks run, so they already see pressedObject() as null.
    pressed_.reset();
    if (released) sendToObject(*released, "onColliderRelease", [](Component& c) { c.onColliderRelease(); });
  }
  if (input.pointerDown()) {
    Collider2D* hit = engine_.service<Physics2D>().topmostAt(input.pressPosition());
    if (!hit) return;
    pressed_ = &hit->gameObject();
    sendToObject(hit->gameObject(), "onColliderPress", [](Component& c) { c.onColliderPress(); });
  }
}

}  // namespace kd

/*
 * Turns the box collider of a spot's first child on and off as the overlay, recognised by its
 * object name, enters and leaves the spot's own trigger.
 */
#include "game/tools/throat_object.h"

#include "platform/physics2d/box_collider_2d.h"

KD_REGISTER_COMPONENT(ThroatObject, "ThroatObject");

namespace {
constexpr const char* kOverlay = "BlacknessHolder";

void setInnerCollider(const kd::GameObject& spot, bool on) {
  kd::GameObject* inner = spot.child(0);
  // A missing child or box collider is passed over silently.
  if (!inner) return;
  if (auto* collider = inner->get<kd::BoxCollider2D>()) collider->setEnabled(on);
}
}  // namespace

void ThroatObject::onTriggerEnter(kd::Collider2D& other) {
  if (other.gameObject().name() == kOverlay) setInnerCollider(gameObject(), true);
}

void ThroatObject::onTriggerLeave(kd::Collider2D& other) {
  if (other.gameObject().name() == kOverlay) setInnerCollider(gameObject(), false);
}

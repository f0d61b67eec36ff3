/*
 * Builds a circle's world shape from the placement its base class works out, and reports setting
 * changes back through that base.
 */
#include "platform/physics2d/circle_collider_2d.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"

namespace kd {

ColliderShape CircleCollider2D::computeWorldShape() const {
  Placement p = placement();
  ColliderShape s;
  s.position = p.position;
  s.angle = p.angle;
  // The two vectors are the images of the local axes: scales 2 and 3 with radius 0.5 give 1.5.
  float scale = std::max(Vec2{p.a, p.b}.length(), Vec2{p.c, p.d}.length());
  s.radius = std::fabs(radius_) * scale;
  if (s.radius >= 1e-5f) s.kind = ColliderShape::Kind::Circle;
  return s;
}

void CircleCollider2D::setRadius(float radius) {
  if (radius_ == radius) return;
  radius_ = radius;
  changed();
}

void CircleCollider2D::onCreated() {
  if (radius_ < 0) Log::error(describe() + ": radius must not be negative; its absolute value is used");
  Collider2D::onCreated();
}

KD_REGISTER_COMPONENT(CircleCollider2D, "CircleCollider2D");

}  // namespace kd

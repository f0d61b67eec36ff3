#include "platform/physics2d/box_collider_2d.h"

#include <cmath>

#include "platform/log/log.h"

namespace kd {

ColliderShape BoxCollider2D::computeWorldShape() const {
  Placement p = placement();
  ColliderShape s;
  s.position = p.position;
  s.angle = p.angle;
  float hx = std::fabs(size_.x) * 0.5f, hy = std::fabs(size_.y) * 0.5f;
  s.points = {p.apply({-hx, -hy}), p.apply({hx, -hy}), p.apply({hx, hy}), p.apply({-hx, hy})};
  if (p.a * p.d - p.b * p.c < 0) std::swap(s.points[1], s.points[3]);  // mirrored: keep counter-clockwise
  // A box squashed to a line (zero size or scale, as in a popup scaling in) overlaps nothing.
  constexpr float kMinEdge = 1e-5f;
  for (size_t i = 0; i < 4; ++i)
    if ((s.points[(i + 1) % 4] - s.points[i]).length() < kMinEdge) return s;
  if (std::fabs(p.a * p.d - p.b * p.c) * hx * hy < kMinEdge * kMinEdge) return s;
  s.kind = ColliderShape::Kind::Polygon;
  return s;
}

void BoxCollider2D::setSize(Vec2 size) {
  if (size_ == size) return;
  size_ = size;
  changed();
}

void BoxCollider2D::onCreated() {
  if (size_.x < 0 || size_.y < 0) Log::error(describe() + ": size must not be negative; its absolute value is used");
  Collider2D::onCreated();
}

KD_REGISTER_COMPONENT(BoxCollider2D, "BoxCollider2D");

}  // namespace kd

/*
 * Turns an object's transform and offset into a shape placed in the world, and answers point and
 * bounds queries on it. Shapes are worked out lazily through a cache, while setters and enable
 * switches merely queue the collider with the trigger world. Its next sync then reads the shape
 * and version.
 */
#include "platform/physics2d/collider_2d.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics2d/physics_world_2d.h"

namespace kd {
namespace {
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 rotate(Vec2 v, float cs, float sn) { return {cs * v.x - sn * v.y, sn * v.x + cs * v.y}; }
bool sameAffine(const Affine2& x, const Affine2& y) {
  return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}
}  // namespace

bool ColliderShape::contains(Vec2 world) const {
  if (kind == Kind::None) return false;
  // Negating the sine turns the point back by the angle, into the frame the corners are stored in.
  Vec2 q = rotate(world - position, std::cos(angle), -std::sin(angle));
  if (kind == Kind::Circle) return q.x * q.x + q.y * q.y <= radius * radius;
  for (size_t i = 0; i < points.size(); ++i) {
    Vec2 from = points[i];
    Vec2 to = points[(i + 1) % points.size()];
    // With counter-clockwise corners an inside point lies left of each edge; zero means on the
    // edge and counts as inside.
    if (cross(to - from, q - from) < 0) return false;
  }
  return true;
}

Vec2 ColliderShape::toWorld(Vec2 framePoint) const {
  return position + rotate(framePoint, std::cos(angle), std::sin(angle));
}

Bounds2D ColliderShape::bounds() const {
  if (kind == Kind::None) return {position, position};
  if (kind == Kind::Circle) return {position - Vec2{radius, radius}, position + Vec2{radius, radius}};
  Vec2 first = toWorld(points[0]);
  Bounds2D b{first, first};
  for (size_t i = 1; i < points.size(); ++i) {
    Vec2 p = toWorld(points[i]);
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  return b;
}

Collider2D::Placement Collider2D::placement() const {
  Affine2 m = gameObject().localToWorld();
  Placement p;
  p.position = m.apply(offset_);
  // The frame turns with the transform's x axis; what is left is scale (and skew or mirror).
  p.angle = std::atan2(m.b, m.a);
  float cs = std::cos(p.angle), sn = std::sin(p.angle);
  // Undoing the turn leaves the scale: a quarter turn at scale 2 has x column (0, 2), which
  // becomes about (2, 0).
  Vec2 col1 = rotate({m.a, m.b}, cs, -sn);
  Vec2 col2 = rotate({m.c, m.d}, cs, -sn);
  p.a = col1.x;
  p.b = col1.y;
  p.c = col2.x;
  p.d = col2.y;
  return p;
}

const ColliderShape& Collider2D::worldShape() const {
  ShapeCache& cache = shapeCache_;
  const std::uint64_t now = engine().transformChanges();
  const Vec2 size = shapeSize();
  if (cache.valid && cache.transformStamp == now && cache.offset == offset_ && cache.size == size) return cache.shape;
  const Affine2 world = gameObject().localToWorld();
  // Stamped before the matrix comparison, so a move elsewhere costs this collider one comparison,
  // not one per call.
  cache.transformStamp = now;
  if (cache.valid && sameAffine(cache.world, world) && cache.offset == offset_ && cache.size == size) return cache.shape;
  cache.world = world;
  cache.offset = offset_;
  cache.size = size;
  cache.shape = computeWorldShape();
  cache.valid = true;
  // The first shape gets version 1, so it differs from the 0 that marks an entry without a body.
  ++cache.version;
  return cache.shape;
}

std::uint64_t Collider2D::shapeVersion() const {
  // Refreshes the cache first, since the version only advances there.
  worldShape();
  return shapeCache_.version;
}

Collider2D::~Collider2D() {
  if (world_) world_->forget(physicsId_);
}

void Collider2D::onCreated() {
  // The id check keeps a repeated call from adding a second entry.
  if (physicsId_ == 0) engine().service<Physics2D>().add(*this);
}

void Collider2D::onEnabled() { changed(); }
void Collider2D::onDisabled() { changed(); }

void Collider2D::changed() {
  // Before registration this does nothing; add() queues the first look itself.
  if (world_) world_->look(physicsId_);
}

void Collider2D::setOffset(Vec2 offset) {
  if (offset_ == offset) return;
  offset_ = offset;
  changed();
}

void Collider2D::setTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  changed();
}

}  // namespace kd

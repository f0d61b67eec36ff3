#pragma once
// The base of the 2D trigger shapes. A collider follows its object's world transform (position,
// rotation and scale of the whole parent chain, so a 100 x 100 box on a canvas of world scale 0.01
// is one world unit wide) and takes part in the trigger step of Physics2D while it is enabled and
// its object is active. Trigger, press and release notices go to every enabled component of the
// collider's object.
#include <array>
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"

namespace kd {

class Physics2D;

// An axis-aligned box in world units.
struct Bounds2D {
  Vec2 min;
  Vec2 max;
  Vec2 center() const { return (min + max) * 0.5f; }
  Vec2 size() const { return max - min; }
  Vec2 extents() const { return size() * 0.5f; }
  bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool intersects(const Bounds2D& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
  }
};

// A collider's shape placed in the world: a frame (`position`, turned by `angle`) and, in that
// frame, a convex quad or a circle centred on the frame's origin. The quad is what a box becomes
// under any parent transform (a parallelogram when a rotated child sits under a non-uniform scale).
struct ColliderShape {
  enum class Kind { None, Polygon, Circle };
  Kind kind = Kind::None;  // None: degenerate (zero size or scale); overlaps nothing
  Vec2 position;
  float angle = 0;                 // radians
  std::array<Vec2, 4> points{};    // Polygon: corners, counter-clockwise
  float radius = 0;                // Circle

  // `world` inside the shape or on its edge.
  bool contains(Vec2 world) const;
  Bounds2D bounds() const;
  // World position of a point given in the shape's frame.
  Vec2 toWorld(Vec2 framePoint) const;
};

class Collider2D : public Component {
 public:
  Collider2D() { isCollider2D_ = true; }
  ~Collider2D() override;

  // The centre of the shape in the object's local units.
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 offset);
  // Pairs of two non-trigger colliders report nothing.
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool on);

  // The shape under the object's current world transform. Worked out again only when the
  // object's world transform, `offset` or the size changed since the last call.
  const ColliderShape& worldShape() const;
  // Counts up each time worldShape() came out different from the last time.
  std::uint64_t shapeVersion() const;
  bool overlapPoint(Vec2 world) const { return worldShape().contains(world); }
  Bounds2D bounds() const { return worldShape().bounds(); }

  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;

 protected:
  template <class T>
  static void declareColliderFields(FieldList<T>& f) {
    f.setting("offset", &Collider2D::offset_).setting("isTrigger", &Collider2D::isTrigger_);
  }
  // The trigger world looks at this collider again at its next step (a setting changed).
  void changed();
  // The object's world transform with its origin moved to `offset`, split into a frame
  // (position and angle) and the remaining linear part (scale, mirror, skew) in that frame.
  struct Placement {
    Vec2 position;
    float angle = 0;
    float a = 1, b = 0, c = 0, d = 1;  // frame-local linear map: x' = a*x + c*y, y' = b*x + d*y
    Vec2 apply(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  };
  Placement placement() const;
  // The shape worked out from scratch, and the size fields it is made from (a box's size, a
  // circle's radius in x), which the cache compares.
  virtual ColliderShape computeWorldShape() const = 0;
  virtual Vec2 shapeSize() const = 0;

 private:
  friend class Physics2D;
  Vec2 offset_;
  bool isTrigger_ = true;
  uint64_t physicsId_ = 0;  // 0 until the physics world knows this collider
  Physics2D* world_ = nullptr;  // the engine's trigger world, which outlives every scene object
  struct ShapeCache {
    bool valid = false;
    std::uint64_t transformStamp = 0;  // the engine's transform change count it was checked at
    Affine2 world;
    Vec2 offset, size;
    ColliderShape shape;
    std::uint64_t version = 0;
  };
  mutable ShapeCache shapeCache_;
};

}  // namespace kd

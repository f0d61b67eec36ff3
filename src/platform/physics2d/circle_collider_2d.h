#pragma once
// A circle of `radius` (local units) centred on `offset`. Under a non-uniform scale it stays a
// circle, sized by the larger of the two scaled axes.
#include "platform/physics2d/collider_2d.h"

namespace kd {

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);

  void onCreated() override;

  static void declareFields(FieldList<CircleCollider2D>& f) {
    declareColliderFields(f);
    f.setting("radius", &CircleCollider2D::radius_);
  }

 protected:
  ColliderShape computeWorldShape() const override;
  Vec2 shapeSize() const override { return {radius_, 0}; }

 private:
  float radius_ = 0.5f;
};

}  // namespace kd

#pragma once
// A rectangle of `size` (local units) centred on `offset`.
#include "platform/physics2d/collider_2d.h"

namespace kd {

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size() const { return size_; }
  void setSize(Vec2 size);

  void onCreated() override;

  static void declareFields(FieldList<BoxCollider2D>& f) {
    declareColliderFields(f);
    f.setting("size", &BoxCollider2D::size_);
  }

 protected:
  ColliderShape computeWorldShape() const override;
  Vec2 shapeSize() const override { return size_; }

 private:
  Vec2 size_{1, 1};
};

}  // namespace kd

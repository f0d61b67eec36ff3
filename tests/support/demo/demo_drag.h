#pragma once
// Demo scene: an object that follows the pointer while it is pressed on its 2D collider, keeping
// the spot where it was grabbed under the finger.
#include "platform/core/engine.h"

namespace kd::app {

class DemoDrag : public Component {
 public:
  bool dragging = false;

  void onColliderPress() override;
  void onColliderRelease() override;
  void onFrame() override;

  static void declareFields(FieldList<DemoDrag>& f);

 private:
  Vec3 pointerWorld() const;
  Vec3 grabOffset_;
};

}  // namespace kd::app

#pragma once
// Clips the object's children to its rect, as an axis-aligned rectangle (no graphic needed).
#include "platform/core/engine.h"

namespace kd {

class RectMask2D : public Component {
 public:
  static void declareFields(FieldList<RectMask2D>&) {}
};

}  // namespace kd

#pragma once
// Clips the object's children to its rect (drawing and pointer hits). With showMaskGraphic off
// the object's own graphic is not drawn, only used as the clip shape.
#include <vector>

#include "platform/core/engine.h"

namespace kd {

class Mask : public Component {
 public:
  bool showMaskGraphic = true;

  static void declareFields(FieldList<Mask>& f) { f.setting("showMaskGraphic", &Mask::showMaskGraphic); }
};

// True when an enabled Mask or RectMask2D sits on the object (its children are clipped to its rect).
bool clipsChildren(const GameObject& object);
// The clipping objects above `object` (nearest first): its drawing and hits lie inside all of their rects.
std::vector<const GameObject*> clippingAncestors(const GameObject& object);

}  // namespace kd

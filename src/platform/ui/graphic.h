#pragma once
// Base of the UI elements that draw: a colour and whether the element takes pointer raycasts.
#include "platform/core/engine.h"

namespace kd {

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  // True when the screen point lies inside this element's rect (rotation and scale included).
  bool containsScreenPoint(Vec2 screen) const;
  // Alpha after the canvas groups above this element.
  float effectiveAlpha() const;

  // Derived types call this from their own declareFields.
  template <class T>
  static void declareGraphicFields(FieldList<T>& f) {
    f.setting("color", &Graphic::color).setting("raycastTarget", &Graphic::raycastTarget);
  }
};

}  // namespace kd

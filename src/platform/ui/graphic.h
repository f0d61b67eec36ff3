#pragma once
// Base of the UI elements that draw: a colour and whether the element takes pointer raycasts.
#include "platform/core/engine.h"

namespace kd {

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  // Multiplied into the colour when drawing; set by a button's colour transition.
  Color tint{1, 1, 1, 1};

  // True when the screen point lies inside this element's rect (rotation and scale included).
  bool containsScreenPoint(Vec2 screen) const;
  // Alpha after the canvas groups above this element.
  float effectiveAlpha() const;
  // The colour to draw with: colour times tint, alpha after the canvas groups.
  Color drawColor() const;

  // Makes sure the pointer routing runs once there is UI.
  void onCreated() override;

  // Derived types call this from their own declareFields.
  template <class T>
  static void declareGraphicFields(FieldList<T>& f) {
    f.setting("color", &Graphic::color).setting("raycastTarget", &Graphic::raycastTarget);
  }
};

// True when the screen point lies inside the object's rect (rotation and scale included).
bool rectContainsScreenPoint(const GameObject& object, Vec2 screen);
// The screen point in the object's local space (the plane of its rect).
Vec2 screenToLocalPoint(const GameObject& object, Vec2 screen);

}  // namespace kd

#pragma once
// Base of the UI elements that draw: a colour and whether the element takes pointer raycasts.
#include "platform/core/engine.h"

namespace kd {

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  // Reference pixels the element takes touches beyond each edge of its rect: a small picture
  // (a close button's X) keeps its size while a finger has room to hit it.
  float raycastPadding = 0;
  // Multiplied into the colour when drawing; set by a button's colour transition.
  Color tint{1, 1, 1, 1};

  // True when the screen point lies inside this element's touch area: its rect grown by
  // raycastPadding (rotation and scale included).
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
    f.setting("color", &Graphic::color)
        .setting("raycastTarget", &Graphic::raycastTarget)
        .setting("raycastPadding", &Graphic::raycastPadding);
  }
};

// True when the screen point lies inside the object's rect grown by `padding` local units on every
// side (rotation and scale included).
bool rectContainsScreenPoint(const GameObject& object, Vec2 screen, float padding = 0);
// The screen point in the object's local space (the plane of its rect).
Vec2 screenToLocalPoint(const GameObject& object, Vec2 screen);

}  // namespace kd

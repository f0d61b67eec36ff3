#pragma once
// Fades and gates a UI subtree: alpha multiplies the drawing, interactable and blocksRaycasts
// are inherited by the children (unless ignoreParentGroups).
#include "platform/core/engine.h"

namespace kd {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  static void declareFields(FieldList<CanvasGroup>& f) {
    f.setting("alpha", &CanvasGroup::alpha)
        .setting("interactable", &CanvasGroup::interactable)
        .setting("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .setting("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  }
};

// The combined state of the canvas groups above (and on) an object.
struct CanvasGroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
CanvasGroupState canvasGroupStateOf(const GameObject& object);

}  // namespace kd

#pragma once
// The UI rect of a scene object: anchors in the parent's rect, pivot, anchored position and size
// delta, as one model. Setting both offsets to zero with anchors 0..1 fills the parent.
#include "platform/core/math.h"

namespace kd {

struct RectTransform {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // Offsets of the rect's lower-left and upper-right corners from their anchors.
  Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2{1, 1} - pivot); }
  void setOffsetMin(Vec2 value) {
    Vec2 change = value - offsetMin();
    sizeDelta = sizeDelta - change;
    anchoredPosition = anchoredPosition + change * (Vec2{1, 1} - pivot);
  }
  void setOffsetMax(Vec2 value) {
    Vec2 change = value - offsetMax();
    sizeDelta = sizeDelta + change;
    anchoredPosition = anchoredPosition + change * pivot;
  }
  // Size of the rect inside a parent rect of the given size.
  Vec2 size(Vec2 parentSize) const { return parentSize * (anchorMax - anchorMin) + sizeDelta; }
  // Where anchoredPosition (0,0) lies in the parent's local space (origin at the parent's pivot).
  Vec2 anchorReference(Vec2 parentSize, Vec2 parentPivot) const {
    Vec2 parentMin = parentSize * parentPivot * -1.0f;
    return parentMin + parentSize * (anchorMin + (anchorMax - anchorMin) * pivot);
  }
};

}  // namespace kd

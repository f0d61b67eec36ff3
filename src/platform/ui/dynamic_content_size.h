#pragma once
// Sizes a content area to its children and stacks them evenly: top to bottom for a column, right
// to left for a row, with `itemSpacing` before, between and after them. Every child takes the
// first child's size along the axis and the area's size across it. The layout runs at the end of
// the frame it is asked for; run it again after the children change.
#include "platform/core/engine.h"

namespace kd {

class DynamicContentSize : public Component {
 public:
  bool isVertical = true;
  float itemSpacing = 10;
  float itemSize = 0;

  void SetSizeAndChildern();

  static void declareFields(FieldList<DynamicContentSize>& f) {
    f.setting("isVertical", &DynamicContentSize::isVertical)
        .setting("itemSpacing", &DynamicContentSize::itemSpacing)
        .setting("itemSize", &DynamicContentSize::itemSize);
  }

 private:
  Sequence Layout();
};

}  // namespace kd

#pragma once
// Lays the active children of a rect out in a grid of equal cells, from the upper-left corner:
// along rows first (startAxis Horizontal) or down columns first (Vertical). The number of
// columns follows the width (Flexible), or is fixed (FixedColumnCount), or follows from a fixed
// number of rows (FixedRowCount). The block of cells sits in the rect after the padding by
// childAlignment. Each child is anchored at the upper-left corner, keeps its pivot and gets
// the size cellSize.
#include "platform/core/engine.h"
#include "platform/ui/ui_enum_codec.h"

namespace kd {

enum class GridStartAxis { Horizontal = 0, Vertical = 1 };
KD_NAMED_ENUM(GridStartAxis, "Horizontal", "Vertical");

enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
KD_NAMED_ENUM(GridConstraint, "Flexible", "FixedColumnCount", "FixedRowCount");

enum class ChildAlignment {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
KD_NAMED_ENUM(ChildAlignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight");

// Space kept free inside a rect's edges (reference pixels).
struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const Padding&) const = default;
};

// {"left": l, "right": r, "top": t, "bottom": b} (missing sides 0) or [left, right, top, bottom];
// grid_layout_group.cpp.
template <>
struct FieldCodec<Padding> {
  static const FieldKind& kind();
};

class GridLayoutGroup : public Component {
 public:
  Padding padding;
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  GridStartAxis startAxis = GridStartAxis::Horizontal;
  ChildAlignment childAlignment = ChildAlignment::UpperLeft;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  // Places the active children now (also done when enabled and after every frame).
  void layout();
  // Columns and rows the layout uses for `childCount` children in the current rect.
  struct Cells {
    int columns = 0;
    int rows = 0;
  };
  Cells cellCounts(int childCount) const;

  void onCreated() override;
  void onEnabled() override { layout(); }
  void onAfterFrame() override { layout(); }

  static void declareFields(FieldList<GridLayoutGroup>& f) {
    f.setting("padding", &GridLayoutGroup::padding)
        .setting("cellSize", &GridLayoutGroup::cellSize)
        .setting("spacing", &GridLayoutGroup::spacing)
        .setting("startAxis", &GridLayoutGroup::startAxis)
        .setting("childAlignment", &GridLayoutGroup::childAlignment)
        .setting("constraint", &GridLayoutGroup::constraint)
        .setting("constraintCount", &GridLayoutGroup::constraintCount);
  }
};

}  // namespace kd

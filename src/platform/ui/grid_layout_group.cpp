/*
 * Computes a grid of equal cells for an object's active children and writes each child's anchors,
 * size and position. A layout pass collects the children, plans the column and row counts from the
 * constraint, aligns the block of cells within the padding, then places the children by index. No
 * plan is kept between passes, so changed settings take effect at the next one.
 */
#include "platform/ui/grid_layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "platform/core/field_json.h"
#include "platform/ui/ui_pointer_router.h"

namespace kd {

KD_REGISTER_COMPONENT(GridLayoutGroup, "GridLayoutGroup");

namespace {

// An object is read into a local Padding first, so an unknown side throws before the field is
// touched; sides not named become 0 and do not keep their old value.
void readPadding(const FieldKind&, const Json& j, void* value, const FieldReadContext&) {
  Padding& v = *static_cast<Padding*>(value);
  if (j.is_array()) {
    auto a = fieldNumbers<4>(j);
    v = {a[0], a[1], a[2], a[3]};
    return;
  }
  if (!j.is_object()) throw FieldError("expected {\"left\", \"right\", \"top\", \"bottom\"} or [l, r, t, b], found " + j.dump());
  Padding p;
  for (auto& [key, value] : j.items()) {
    float n = fieldNumber(value);
    if (key == "left") p.left = n;
    else if (key == "right") p.right = n;
    else if (key == "top") p.top = n;
    else if (key == "bottom") p.bottom = n;
    else throw FieldError("unknown padding side \"" + key + "\"");
  }
  v = p;
}

Json writePadding(const FieldKind&, const void* value) {
  const Padding& v = *static_cast<const Padding*>(value);
  return Json{{"left", v.left}, {"right", v.right}, {"top", v.top}, {"bottom", v.bottom}};
}

}  // namespace

const FieldKind& FieldCodec<Padding>::kind() {
  static const FieldKind k = customFieldKind("padding", readPadding, writePadding, &field_parts::copy<Padding>);
  return k;
}

namespace {

// n cells need n * cell + (n - 1) * gap, hence the gap added to the space: 320 wide with cells of
// 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 stops float error from losing a cell that fits
// exactly. A step of zero or less sets no limit here; plan() then clamps by the child count.
int fitting(float space, float cell, float gap) {
  if (cell + gap <= 0) return INT_MAX;
  return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))));
}

int ceilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }

struct Plan {
  int perMainAxis = 1;
  int columns = 0;
  int rows = 0;
};

// Never plans more than the children can fill: 3 fixed columns with 2 children become 2 columns
// and 1 row, so alignment works on the cells in use. No children still give 1 by 1.
Plan plan(const GridLayoutGroup& g, Vec2 size, int n) {
  int columns = 1, rows = 1;
  switch (g.constraint) {
    case GridConstraint::FixedColumnCount:
      columns = std::max(1, g.constraintCount);
      rows = std::max(1, ceilDiv(n, columns));
      break;
    case GridConstraint::FixedRowCount:
      rows = std::max(1, g.constraintCount);
      columns = std::max(1, ceilDiv(n, rows));
      break;
    case GridConstraint::Flexible:
      columns = fitting(size.x - g.padding.left - g.padding.right, g.cellSize.x, g.spacing.x);
      rows = fitting(size.y - g.padding.top - g.padding.bottom, g.cellSize.y, g.spacing.y);
      break;
  }
  Plan p;
  const int most = std::max(1, n);
  if (g.startAxis == GridStartAxis::Horizontal) {
    p.perMainAxis = std::clamp(columns, 1, most);
    p.columns = p.perMainAxis;
    p.rows = std::clamp(rows, 1, std::max(1, ceilDiv(n, p.perMainAxis)));
  } else {
    p.perMainAxis = std::clamp(rows, 1, most);
    p.rows = p.perMainAxis;
    p.columns = std::clamp(columns, 1, std::max(1, ceilDiv(n, p.perMainAxis)));
  }
  return p;
}

std::vector<GameObject*> activeChildren(const GameObject& o) {
  std::vector<GameObject*> out;
  for (auto& c : o.children())
    if (c->activeSelf() && !c->destroyPending()) out.push_back(c.get());
  return out;
}

}  // namespace

GridLayoutGroup::Cells GridLayoutGroup::cellCounts(int childCount) const {
  Plan p = plan(*this, gameObject().rectSize(), childCount);
  return {p.columns, p.rows};
}

void GridLayoutGroup::onCreated() { engine().service<UiPointerRouter>().track(*this); }

void GridLayoutGroup::layout() {
  GameObject& self = gameObject();
  auto children = activeChildren(self);
  if (children.empty()) return;
  const int n = static_cast<int>(children.size());
  const Vec2 size = self.rectSize();
  const Plan p = plan(*this, size, n);
  const Vec2 required{p.columns * cellSize.x + (p.columns - 1) * spacing.x, p.rows * cellSize.y + (p.rows - 1) * spacing.y};
  const Vec2 available{size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
  // Relies on the enum running row by row: LowerCenter is 7, so 7 % 3 = 1 gives 0.5 across and 7 /
  // 3 = 2 gives 1 down.
  const int a = static_cast<int>(childAlignment);
  const float fx = static_cast<float>(a % 3) * 0.5f;  // left, centre, right
  const float fy = static_cast<float>(a / 3) * 0.5f;  // upper, middle, lower
  const Vec2 start{padding.left + (available.x - required.x) * fx, padding.top + (available.y - required.y) * fy};
  for (int i = 0; i < n; ++i) {
    int column = p.perMainAxis > 0 ? (startAxis == GridStartAxis::Horizontal ? i % p.perMainAxis : i / p.perMainAxis) : 0;
    int row = p.perMainAxis > 0 ? (startAxis == GridStartAxis::Horizontal ? i / p.perMainAxis : i % p.perMainAxis) : 0;
    GameObject* child = children[static_cast<size_t>(i)];
    child->setHasRect(true);
    // Distances from the parent's upper-left corner to the cell's upper-left corner.
    float x = start.x + (cellSize.x + spacing.x) * static_cast<float>(column);
    float y = start.y + (cellSize.y + spacing.y) * static_cast<float>(row);
    // std::as_const picks the read-only rect(); the mutable one is left for the real write below.
    const RectTransform& now = std::as_const(*child).rect();
    const Vec2 corner{0, 1};
    // Local y points up while rows count downwards, so y is negated. The pivot's offset inside the
    // cell is added because anchoredPosition places the pivot: a cell of 100 at x 110, y 0 with a
    // centred pivot goes to (160, -50).
    const Vec2 anchored{x + cellSize.x * now.pivot.x, -y - cellSize.y * (1 - now.pivot.y)};
    // Laid out every frame; a cell already in place is left alone, as writing its rect counts
    // as a move of the whole scene's transforms.
    if (now.anchorMin == corner && now.anchorMax == corner && now.sizeDelta == cellSize && now.anchoredPosition == anchored)
      continue;
    RectTransform& r = child->rect();
    r.anchorMin = r.anchorMax = corner;
    r.sizeDelta = cellSize;
    r.anchoredPosition = anchored;
  }
}

}  // namespace kd

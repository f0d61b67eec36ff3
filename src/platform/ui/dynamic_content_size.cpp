/*
 * Lays out children as equal cells in a coroutine that waits for the end of the frame, then
 * measures the first child, resizes the area and places each child. No wait follows the child
 * count, so the layout completes in one go.
 */
#include "platform/ui/dynamic_content_size.h"

#include "platform/ui/ui_actions.h"

namespace kd {

KD_REGISTER_COMPONENT(DynamicContentSize, "DynamicContentSize");

namespace {
float& along(Vec2& v, bool vertical) { return vertical ? v.y : v.x; }
float& across(Vec2& v, bool vertical) { return vertical ? v.x : v.y; }
const bool kActions = UiActions::add<DynamicContentSize>("SetSizeAndChildern", &DynamicContentSize::SetSizeAndChildern);
}  // namespace

void DynamicContentSize::SetSizeAndChildern() { startSequence("Layout", Layout()); }

Sequence DynamicContentSize::Layout() {
  co_await wait::endOfFrame();
  GameObject& self = gameObject();
  const size_t n = self.childCount();
  // Without children there is nothing to measure, and the area keeps its size.
  if (n == 0) co_return;
  for (size_t i = 0; i < n; ++i) self.child(i)->setLocalScale({1, 1, 1});
  Vec2 first = self.child(0)->rectSize();
  itemSize = along(first, isVertical);
  const float count = static_cast<float>(n);
  const float total = itemSpacing * (count + 1) + itemSize * count;
  along(self.rect().sizeDelta, isVertical) = total;
  Vec2 own = self.rectSize();
  const float acrossSize = across(own, isVertical);
  // Three items of 100 with spacing 10 give a total of 340; the first centre is 170 - 10 - 50 =
  // 110, then 0 and -110.
  float position = total / 2 - itemSpacing - itemSize / 2;
  for (size_t i = 0; i < n; ++i) {
    GameObject* child = self.child(i);
    Vec2 size, at;
    along(size, isVertical) = itemSize;
    across(size, isVertical) = acrossSize;
    along(at, isVertical) = position;
    child->rect().sizeDelta = size;
    child->setAnchoredPosition(at);
    position -= itemSpacing + itemSize;
  }
}

}  // namespace kd

/*
 * Builds a comparable key from an object's canvas layer and sibling path, for both the pairwise
 * test and the list sort.
 */
#include "platform/ui/draw_order.h"

#include <algorithm>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace kd {

int sortingOrderOf(const GameObject& object) {
  const Canvas* outermost = nullptr;
  for (const GameObject* o = &object; o; o = o->parent())
    for (const Canvas* canvas : o->getAll<Canvas>()) {
      if (!canvas->enabled()) continue;
      if (canvas->overrideSorting) return canvas->sortingOrder;
      // Overwritten on the way up, so the enabled canvas nearest the root remains.
      outermost = canvas;
    }
  return outermost ? outermost->sortingOrder : 0;
}

DrawOrderKey drawOrderKey(const GameObject& object) {
  DrawOrderKey key;
  key.sortingOrder = sortingOrderOf(object);
  for (const GameObject* o = &object; o; o = o->parent()) key.path.push_back(static_cast<uint32_t>(o->siblingIndex()));
  // Collected leaf first, but comparison must start at the root: parent {0} is then a prefix of
  // child {0, 2} and sorts before it.
  std::reverse(key.path.begin(), key.path.end());
  return key;
}

bool drawsAbove(const GameObject& a, const GameObject& b) { return drawOrderKey(b) < drawOrderKey(a); }

void sortInDrawOrder(std::vector<GameObject*>& objects) {
  // Keys are built once per object, since each one walks up the parents; comparisons then reuse
  // them.
  std::vector<std::pair<DrawOrderKey, GameObject*>> keyed;
  keyed.reserve(objects.size());
  for (GameObject* o : objects) keyed.emplace_back(drawOrderKey(*o), o);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (size_t i = 0; i < keyed.size(); ++i) objects[i] = keyed[i].second;
}

}  // namespace kd

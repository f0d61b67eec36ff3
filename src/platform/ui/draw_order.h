#pragma once
// The order scene objects are drawn in, back to front. Pointer routing and the renderer share it,
// so "the topmost object under the finger" is the one the player sees on top.
//
// An object's sorting order comes from the nearest enabled canvas above it (itself included) that
// overrides sorting, else from its outermost enabled canvas, else it is 0. A higher sorting order draws
// later. Within one sorting order objects draw in depth-first hierarchy order: the roots in order,
// a parent before its children, earlier siblings before later ones.
#include <compare>
#include <cstdint>
#include <vector>

namespace kd {

class GameObject;

struct DrawOrderKey {
  int sortingOrder = 0;
  std::vector<uint32_t> path;  // sibling index at each level, from the root list down
  auto operator<=>(const DrawOrderKey&) const = default;
  bool operator==(const DrawOrderKey&) const = default;
};

int sortingOrderOf(const GameObject& object);
DrawOrderKey drawOrderKey(const GameObject& object);
// True when `a` is drawn after (on top of) `b`.
bool drawsAbove(const GameObject& a, const GameObject& b);
// Sorts back to front (the last one is drawn on top).
void sortInDrawOrder(std::vector<GameObject*>& objects);

}  // namespace kd

/*
 * Decides whether an object clips its children, and gathers such objects by walking up the
 * parents.
 */
#include "platform/ui/mask.h"

#include "platform/ui/rect_mask_2d.h"

namespace kd {

KD_REGISTER_COMPONENT(Mask, "Mask");

bool clipsChildren(const GameObject& object) {
  for (auto* m : object.getAll<Mask>())
    if (m->enabled()) return true;
  for (auto* m : object.getAll<RectMask2D>())
    if (m->enabled()) return true;
  return false;
}

std::vector<const GameObject*> clippingAncestors(const GameObject& object) {
  std::vector<const GameObject*> out;
  // The walk starts at the parent because a mask clips what is below it, not its own object.
  for (const GameObject* o = object.parent(); o; o = o->parent())
    if (clipsChildren(*o)) out.push_back(o);
  return out;
}

}  // namespace kd

/*
 * Combines the enabled canvas groups from an object up to its root: alphas multiply (0.5 under 0.5
 * gives 0.25), and one false flag wins.
 */
#include "platform/ui/canvas_group.h"

namespace kd {

KD_REGISTER_COMPONENT(CanvasGroup, "CanvasGroup");

CanvasGroupState canvasGroupStateOf(const GameObject& object) {
  CanvasGroupState state;
  for (const GameObject* o = &object; o; o = o->parent()) {
    bool stop = false;
    for (auto* group : o->getAll<CanvasGroup>()) {
      if (!group->enabled()) continue;
      state.alpha *= group->alpha;
      state.interactable = state.interactable && group->interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
      // Stops only after this object's remaining groups are counted.
      stop = stop || group->ignoreParentGroups;
    }
    if (stop) break;
  }
  return state;
}

}  // namespace kd

/*
 * Collects the drag components afresh for each lock and each release, so both act on the row and
 * the outer tools as they are at that moment.
 */
#include "game/tools/tool_row.h"

#include "game/level/level_manager.h"
#include "game/tools/item_drag_script.h"

namespace tool_row {

std::vector<kd::Handle<ItemDragScript>> drags(const kd::GameObject& tool) {
  std::vector<kd::Handle<ItemDragScript>> found;
  if (kd::GameObject* row = tool.parent())
    for (const auto& child : row->children())
      if (auto* drag = child->get<ItemDragScript>()) found.emplace_back(drag);
  if (LevelManager* level = LevelManager::levelManager.get())
    for (auto& outer : level->outerItems)
      if (outer)
        if (auto* drag = outer->get<ItemDragScript>()) found.emplace_back(drag);
  // A tool found in both groups is listed twice; lock and release then just set the same values
  // again.
  return found;
}

void lock(const kd::GameObject& tool) {
  for (auto& drag : drags(tool))
    if (drag) drag->setEnabled(false);
}

void release(const kd::GameObject& tool) {
  for (auto& drag : drags(tool)) {
    if (!drag) continue;
    drag->setEnabled(true);
    drag->returningToStartPosition = true;
  }
}

}  // namespace tool_row

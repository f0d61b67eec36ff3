/*
 * Moves the level's shared done markers under the tools of one phase and makes each show its
 * tool's state. Both entry points turn the phase number into its PhaseRow, the row's first list
 * position into a tool, and the tool into the handle that holds its marker; hand then repoints
 * that handle, places the marker and picks the animation. A phase, position or tool that cannot be
 * resolved is skipped, whereas a shared marker that is needed but absent throws.
 */
#include "game/level/phase_markers.h"

#include <string>

#include "game/level/level_layout.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/taping_item.h"
#include "platform/animation/animator.h"
#include "platform/core/content_error.h"

namespace phase_markers {
namespace {

constexpr size_t kSmallRowMarker = 3;

const LevelManager::PhaseRow* rowOf(const LevelManager& level, int phase) {
  if (phase < 0 || static_cast<size_t>(phase) >= level.phaseRows.size()) return nullptr;
  return &level.phaseRows[static_cast<size_t>(phase)];
}

// The tool at position j of the level's list; the layout placed it, so it is there.
kd::GameObject* toolAt(const LevelManager& level, size_t j) {
  const auto& indices = level.thisCharacterItemsIndices;
  // Two lookups, both checked: j is a position in the character's list, and the value found there
  // is an index into allItems.
  if (j >= indices.size() || indices[j] < 0 || static_cast<size_t>(indices[j]) >= level.allItems.size()) return nullptr;
  return level.allItems[static_cast<size_t>(indices[j])].get();
}

bool toolFinished(const kd::GameObject& tool) {
  if (auto* hold = tool.get<HoldItemOverItem>()) return hold->CheckIfAllItemsAreFinished();
  if (auto* taping = tool.get<TapingItem>()) return taping->CheckIfAllItemsAreFinished();
  return false;
}

// Marker k becomes the tool's done marker, stands under it and shows the tool's state; the shared
// markers 0 to 2 have been reset to "ItemNotDone" by the phase change, marker 3 has not.
void hand(const LevelManager& level, size_t k, kd::GameObject& tool) {
  // The holder is looked up before the marker, so a tool that has none is skipped without
  // SharedMarker being able to throw.
  kd::Handle<kd::GameObject>* holder = level_layout::MarkerHolderOf(tool);
  if (!holder) return;
  kd::GameObject& marker = SharedMarker(level, k);
  *holder = &marker;
  level_layout::PlaceMarker(marker, tool);
  kd::Animator* animator = marker.get<kd::Animator>();
  if (!animator) return;
  if (toolFinished(tool))
    animator->play("ItemDoneAnimation");
  else if (k == kSmallRowMarker)
    animator->play("ItemNotDone");
}

}  // namespace

kd::GameObject& SharedMarker(const LevelManager& level, size_t k) {
  if (k >= level.finishedItemsMarkers.size() || !level.finishedItemsMarkers[k])
    throw kd::ContentError(level.gameObject().path() + ": finishedItemsMarkers has no entry " + std::to_string(static_cast<long long>(k)));
  return *level.finishedItemsMarkers[k];
}

void BringBackMarker3(LevelManager& level, int phase) {
  const LevelManager::PhaseRow* row = rowOf(level, phase);
  // Rows of one slot pass as well as rows of two, so a direct call also restores marker 3 to a
  // lone tool that holds it.
  if (!row || row->placed == 0 || row->slots > 2) return;
  kd::GameObject* tool = toolAt(level, row->first);
  kd::Handle<kd::GameObject>* holder = tool ? level_layout::MarkerHolderOf(*tool) : nullptr;
  if (!holder || holder->get() != &SharedMarker(level, kSmallRowMarker)) return;
  hand(level, kSmallRowMarker, *tool);
}

void HandToPhase(LevelManager& level, int phase) {
  const LevelManager::PhaseRow* row = rowOf(level, phase);
  if (!row) return;
  switch (row->slots) {
    case 3:
      // k is both the offset in the row and the marker number: with first 3 and placed 3, list
      // positions 3, 4 and 5 get markers 0, 1 and 2.
      for (size_t k = 0; k < row->placed; ++k)
        if (kd::GameObject* tool = toolAt(level, row->first + k)) hand(level, k, *tool);
      break;
    case 1:
      if (kd::GameObject* tool = row->placed ? toolAt(level, row->first) : nullptr;
          tool && level_layout::KindOf(tool) == level_layout::ToolKind::HoldOver)
        hand(level, 0, *tool);
      break;
    case 2: BringBackMarker3(level, phase); break;
    default: break;
  }
}

}  // namespace phase_markers

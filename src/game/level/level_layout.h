#pragma once
// Building the level scene for the chosen patient, right after the patient's level definition is
// read: the tools of every phase stand in one row per phase (the rows `distanceBetweenPhases`
// apart), each placed tool is set up (its spots, its home) and gets its done marker, the tools the
// level does not use disappear with their spots, and the patient's figure is made from its
// template with the patient's wound colour and dressing picture.
//
// Most unused tools are never built (level_build_plan.h); the removal here takes what was built
// all the same: the dressing tool of a level without it, or every tool when the plan could not
// be made.
//
// Positions are local to the tools' common parent (and the markers' common parent): the row at
// y = -600, a marker 45 to the right of its tool at y = -635, z = 0.
//
// Every step that meets broken content throws kd::ContentError naming the scene file, the level
// controller, the level file's entry and what is missing, e.g.
//   Level.json: Canvas/Level: Levels.xml level "1": itemsList entry 3 is 12, outside allItems (10 tools)
// and nothing after that step is done.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/level_definition.h"
#include "platform/core/engine.h"

class LevelManager;

namespace level_layout {

constexpr float kToolRowY = -600;
constexpr float kMarkerY = -635;
constexpr float kMarkerOffsetX = 45;

enum class ToolKind { HoldOver, Taping, Neither };

// Which tool component the object carries (hold-over first); Neither for none or no object.
ToolKind KindOf(const kd::GameObject* tool);

// The number of slots of a row with this count text: 1 to 5 for exactly "1" to "5", otherwise 0
// (such a row lays out nothing).
size_t SlotCount(std::string_view countText);

// The x offset of a slot from its row's centre. Only the first slot of a two-tool row depends on
// the tool standing in it: -110 for a hold-over tool, -70 for a taping tool.
int SlotOffset(std::string_view countText, size_t slot, ToolKind kind);

// What becomes of a placed tool's done marker.
struct MarkerStep {
  // Entry of finishedItemsMarkers that becomes the tool's marker; nullopt keeps its own.
  std::optional<size_t> shared;
  // Whether the marker is put under the tool now.
  bool place = false;
};
MarkerStep MarkerFor(std::string_view countText, size_t slot, int phase, ToolKind kind);

// Puts `marker` under `tool`: (tool's local x + 45, -635, 0).
void PlaceMarker(kd::GameObject& marker, const kd::GameObject& tool);

// The tool's done marker, on whichever tool component it carries (empty for Neither).
kd::Handle<kd::GameObject>* MarkerHolderOf(kd::GameObject& tool);

// The whole set-up: copies the definition into the level controller, lays out the phases,
// removes the unused tools and makes the patient figure of `selectedCharacterIndex`.
void SetUpLevel(LevelManager& level, const LevelDefinition& definition, int selectedCharacterIndex);

// The steps of SetUpLevel, in its order (the definition already copied into the controller).
void LayOutPhases(LevelManager& level, const LevelDefinition& definition, int selectedCharacterIndex);
void RemoveUnusedTools(LevelManager& level);
void CreatePatientFigure(LevelManager& level, const LevelDefinition& definition, int selectedCharacterIndex);

}  // namespace level_layout

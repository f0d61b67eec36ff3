#pragma once
// What the level scene leaves unbuilt for the chosen patient. The scene holds every patient's
// tools with their spots on that patient's figure, and every patient's figure template; a level
// uses only the tools its entry in the level file lists. So, before the scene is built, every
// other tool of `allItems` that is a hold-over or taping tool is left out together with the
// spots its tool component lists (as the layout would remove them once built), and so are the
// other patients' templates in `characters`. Nothing of them is built, set up, decoded or
// destroyed, and the references to them read as empty. What belongs to a left-out tool elsewhere
// in the scene (its mini-game panel, patient 2's turning hand) plans itself away after this.
//
// The plan only saves work: when the level file can't be read, or the scene doesn't say what it
// needs, nothing is left out, the scene is built whole and the level's creation reports the
// problem as it always does. Nothing the level needs is left out: not a spot that a used tool lists
// as well, nor a group holding used tools or the level controller.
#include <string>

#include "game/level/level_definition.h"
#include "platform/scene/scene_plan.h"

namespace level_build_plan {

// `levelObject` is the path of the object the LevelManager sits on.
void LeaveOutUnused(kd::ScenePlan& plan, const std::string& levelObject, const LevelDefinition& level, int selectedCharacterIndex);

}  // namespace level_build_plan

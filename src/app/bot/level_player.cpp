/*
 * Walks a level phase by phase, turning the level file's entry into live tool objects and handing
 * them one at a time to playTool until the level manager says the phase is finished. The manager's
 * own state, not the number of tools played, decides when to move on. Handles are tested again
 * after each step that lets the game run, because play can destroy a tool or the level. The first
 * failure ends the run, with its phase and reason in the returned LevelPlay.
 */
#include "app/bot/level_player.h"

#include <exception>
#include <vector>

#include "app/bot/tool_player.h"
#include "game/level/level_manager.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/taping_item.h"

namespace kd::app {
namespace {

// The phase's tools as the level file lists them, in row order; missing entries are left out.
std::vector<Handle<GameObject>> toolsOfPhase(const LevelManager& level, const LevelDefinition& definition, int phase) {
  // The item list is flat, so a phase starts after the counts of the phases before it: with counts
  // 3, 2, 4, phase 2 starts at 5 and takes entries 5 to 8. Negative counts add nothing.
  size_t first = 0;
  for (int p = 0; p < phase && p < static_cast<int>(definition.phaseItemCounts.size()); ++p)
    first += static_cast<size_t>(std::max(0, definition.phaseItemCounts[static_cast<size_t>(p)]));
  std::vector<Handle<GameObject>> tools;
  if (phase >= static_cast<int>(definition.phaseItemCounts.size())) return tools;
  const size_t count = static_cast<size_t>(std::max(0, definition.phaseItemCounts[static_cast<size_t>(phase)]));
  for (size_t k = first; k < first + count && k < definition.thisCharacterItemsIndices.size(); ++k) {
    int index = definition.thisCharacterItemsIndices[k];
    if (index >= 0 && static_cast<size_t>(index) < level.allItems.size() && level.allItems[static_cast<size_t>(index)])
      tools.push_back(level.allItems[static_cast<size_t>(index)]);
  }
  return tools;
}

// The next tool to play: the first unfinished one that may be played now, else the first
// unfinished one (it will show why it can't be done).
Handle<GameObject> nextTool(const std::vector<Handle<GameObject>>& tools) {
  // Inactive tools are passed over even as a fallback, so an empty result means nothing on screen
  // is left to play.
  Handle<GameObject> fallback;
  for (auto& tool : tools) {
    if (!tool || toolFinished(*tool) || !tool->activeInHierarchy()) continue;
    if (toolReady(*tool)) return tool;
    if (!fallback) fallback = tool;
  }
  return fallback;
}

// A missing level or a check that throws counts as not finished, so callers keep waiting until
// their own limit.
bool phaseFinished(const Handle<LevelManager>& level) {
  try {
    return level && level->CheckIfPhaseIsFinished();
  } catch (const std::exception&) {
    return false;
  }
}

std::string phaseCount(const LevelManager& level) {
  // A negative phase turns into a huge index here and is caught by the bounds test.
  auto p = static_cast<size_t>(level.currentPhase);
  if (p >= level.phaseQuests.size() || p >= level.phaseQuestsCompleted.size()) return "no count";
  return std::to_string(level.phaseQuestsCompleted[p]) + " of " + std::to_string(level.phaseQuests[p]) + " items done";
}

// The hint panel of the tool just played hides a little after the tool is let go.
void waitForHintPanel(BotHands& hands, const Handle<GameObject>& tool) {
  Handle<GameObject> panel;
  if (tool)
    if (auto* hold = tool->get<HoldItemOverItem>()) panel = hold->tutorialObjectHolder;
  if (tool)
    if (auto* taping = tool->get<TapingItem>()) panel = taping->tutorialObjectHolder;
  // A tool without a panel, or one already destroyed, passes at once; a panel still showing after
  // 2 seconds does not stop the run.
  hands.waitUntil([&] { return !panel || !panel->activeInHierarchy(); }, 2);
}

}  // namespace

LevelPlay playLevel(BotHands& hands, const LevelDefinition& definition, BotNotes& notes) {
  LevelPlay play;
  if (!hands.waitUntil([] { return static_cast<bool>(LevelManager::levelManager); }, 5)) {
    play.why = "the level scene has no level controller";
    return play;
  }
  Handle<LevelManager> level = LevelManager::levelManager;
  const int phases = level->numberOfPhases;
  for (int phase = 0; phase < phases; ++phase) {
    const std::string where = "phase " + std::to_string(phase + 1);
    if (!level) {
      play.why = where + ": the level is gone";
      return play;
    }
    if (level->currentPhase != phase) {
      play.why = where + ": the level shows phase " + std::to_string(level->currentPhase + 1);
      return play;
    }
    auto tools = toolsOfPhase(*level, definition, phase);
    // The cap keeps a tool that plays well but never counts as finished from looping forever: 4
    // tools allow at most 9 plays.
    for (size_t attempt = 0; attempt <= tools.size() * 2 && !phaseFinished(level); ++attempt) {
      Handle<GameObject> tool = nextTool(tools);
      if (!tool) break;
      // Name and kind are read before playing, since the tool may be gone when the failure text is
      // built.
      const std::string name = tool->name();
      const char* kind = toolKindName(toolKindOf(*tool));
      ToolPlay played = playTool(hands, *tool, notes);
      if (!played.ok) {
        play.why = where + ", " + name + " (" + kind + "): " + played.why;
        play.noRoutine = played.noRoutine;
        return play;
      }
      ++play.tools;
      waitForHintPanel(hands, tool);
    }
    if (!hands.waitUntil([&] { return phaseFinished(level); }, 5)) {
      play.why = where + " not finished: " + (level ? phaseCount(*level) : std::string("the level is gone"));
      return play;
    }
    ++play.phases;
    if (phase + 1 == phases) break;
    // The level is still there: phaseFinished is false for an empty handle.
    Handle<GameObject> next = level->nextPhaseButton;
    if (!hands.waitUntil([&] { return next && next->activeInHierarchy(); }, 3)) {
      play.why = where + ": no next-phase button";
      return play;
    }
    hands.tap(*next);
    // A vanished level also ends this wait; the check at the top of the next pass reports it.
    if (!hands.waitUntil([&] { return !level || level->currentPhase == phase + 1; }, 2)) {
      play.why = where + ": the next-phase button did not change the phase";
      return play;
    }
    // The row slides to the next phase's tools.
    hands.wait(1.1);
  }
  // The button is only waited for, not tapped, so leaving the level stays with the caller.
  Handle<GameObject> exit = level ? level->nextPatientButton : Handle<GameObject>();
  if (!hands.waitUntil([&] { return exit && exit->activeInHierarchy(); }, 3)) {
    play.why = "after the last phase: no next-patient button";
    return play;
  }
  play.ok = true;
  return play;
}

}  // namespace kd::app

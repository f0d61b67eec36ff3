// Play routines for the mini-game panels, registered by the panel's game component type. Each one
// drags or taps what the child would, at points taken from the live panel, then waits for the
// panel to report its game done and closes it the way the child does.
#include <string>
#include <vector>

#include "app/bot/choice_player.h"
#include "game/minigames/bone_part_script.h"
#include "game/minigames/bone_puzzle_manager.h"

namespace kd::app {
namespace {

constexpr double kFinishSeconds = 4;
// A panel slides in after it is shown; what is on it is only where it looks once it stands still.
constexpr double kOpeningSeconds = 1.0;

template <class T>
T* firstIn(GameObject& panel) {
  auto found = panel.findAllInChildren<T>();
  return found.empty() ? nullptr : found.front();
}

// A drag the way a finger does it: press, travel, hover a moment so triggers see the overlap,
// release.
void drag(BotHands& hands, Vec2 from, Vec2 to, double holdBefore, double travel, double holdAfter) {
  hands.down(from);
  hands.wait(holdBefore);
  hands.moveTo(to, BotHands::framesFor(travel));
  hands.wait(holdAfter);
  hands.up();
}

// Once the game reports done its close button comes back; tapping it hides the panel.
OpenedPlay closeFinished(BotHands& hands, const Handle<GameObject>& panel, const std::string& game) {
  auto closed = [&] { return !panel || !panel->activeInHierarchy(); };
  hands.wait(1.6);
  if (closed()) return {true, {}};
  GameObject* close = panel->findInSubtree("FinishButton");
  if (!close || !close->activeInHierarchy()) close = panel->findInSubtree("CloseButton");
  if (!close || !hands.tap(*close)) return {false, game + " was done but its panel has no close button on screen"};
  if (!hands.waitUntil(closed, 3)) return {false, game + " was done but its panel stayed open after closing"};
  return {true, {}};
}

OpenedPlay playBonePuzzle(BotHands& hands, GameObject& panelObject) {
  Handle<GameObject> panel(&panelObject);
  Handle<BonePuzzleManager> puzzle(firstIn<BonePuzzleManager>(panelObject));
  if (!puzzle) return {false, "the bone panel has no puzzle"};
  hands.waitUntil([&] { return !puzzle || puzzle->gameStarted; }, 3);
  hands.wait(kOpeningSeconds);
  std::vector<Handle<GameObject>> pieces = puzzle->boneParts;
  for (const Handle<GameObject>& piece : pieces) {
    if (!puzzle || !panel || puzzle->completed()) break;
    auto* part = piece ? piece->get<BonePartScript>() : nullptr;
    if (!part || part->boneMatched) continue;
    const int index = part->boneIndex;
    GameObject* gap = nullptr;
    for (BonePartScript* candidate : panel->findAllInChildren<BonePartScript>())
      if (!candidate->part && candidate->boneIndex == index) gap = &candidate->gameObject();
    if (!gap) return {false, "bone piece " + piece->path() + " has no gap on the X-ray"};
    drag(hands, hands.screenOf(*piece), hands.screenOf(*gap), 0, 0.5, 0.3);
    hands.wait(0.3);
    if (piece && !piece->get<BonePartScript>()->boneMatched) return {false, "bone piece " + piece->path() + " did not click into its gap"};
  }
  if (!hands.waitUntil([&] { return !puzzle || puzzle->completed(); }, kFinishSeconds))
    return {false, "every bone piece was placed but the puzzle did not report done"};
  return closeFinished(hands, panel, "the bone puzzle");
}

}  // namespace

// Registered before main: the bot looks routines up by the panel's component type name.
[[maybe_unused]] const bool kBonePuzzleRegistered = registerPanelRoutine("BonePuzzleManager", playBonePuzzle);

}  // namespace kd::app

// Play routines for the mini-game panels, registered by the panel's game component type. Each one
// drags or taps what the child would, at points taken from the live panel, then waits for the
// panel to report its game done and closes it the way the child does.
#include <string>
#include <vector>

#include "app/bot/choice_player.h"
#include "game/minigames/bacteria.h"
#include "game/minigames/bone_part_script.h"
#include "game/minigames/bone_puzzle_manager.h"
#include "game/minigames/magic_potion_manager.h"
#include "game/minigames/mouth_bacteria_item_game_manager.h"
#include "game/minigames/needle_controls.h"
#include "game/minigames/potion_script.h"

namespace kd::app {
namespace {

constexpr double kFinishSeconds = 4;
// A panel slides in after it is shown; what is on it is only where it looks once it stands still.
constexpr double kOpeningSeconds = 1.0;
constexpr double kGermSeconds = 40;
constexpr double kPotionSeconds = 40;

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
  return closeFinishedPanel(hands, panel, "the bone puzzle");
}

OpenedPlay playStitching(BotHands& hands, GameObject& panelObject) {
  Handle<GameObject> panel(&panelObject);
  Handle<NeedleControls> needle(firstIn<NeedleControls>(panelObject));
  if (!needle) return {false, "the stitching panel has no needle game"};
  hands.waitUntil([&] { return !needle || needle->gameStarted; }, 3);
  hands.wait(kOpeningSeconds);
  std::vector<Handle<GameObject>> threads = needle->threads;
  for (size_t i = 0; i < threads.size(); ++i) {
    if (!needle || !panel || needle->CheckForLevelFinished()) break;
    const Handle<GameObject>& thread = threads[i];
    if (!thread || NeedleControls::IsThreadSewn(*thread)) continue;
    const std::string n = std::to_string(i + 1);
    GameObject* start = thread->findInSubtree("Collider" + n + "1");
    GameObject* end = thread->findInSubtree("Collider" + n + "2");
    if (!start || !end) return {false, "thread " + thread->path() + " lacks its start or end dot"};
    const Vec2 to = hands.screenOf(*end);
    // The needle trails the finger: it is held on the green dot until it has caught up.
    drag(hands, hands.screenOf(*start), to, 0.8, 0.6, 0.4);
    if (thread && !NeedleControls::IsThreadSewn(*thread)) return {false, "the stroke along " + thread->path() + " did not sew it"};
  }
  if (!hands.waitUntil([&] { return !needle || needle->CheckForLevelFinished(); }, kFinishSeconds))
    return {false, "every thread was stroked but the stitching did not report done"};
  return closeFinishedPanel(hands, panel, "the stitching");
}

OpenedPlay playMouthGerms(BotHands& hands, GameObject& panelObject) {
  Handle<GameObject> panel(&panelObject);
  Handle<MouthBacteriaItemGameManager> game(firstIn<MouthBacteriaItemGameManager>(panelObject));
  if (!game) return {false, "the mouth panel has no germ game"};
  hands.wait(kOpeningSeconds);
  GameObject* lensObject = panelObject.findInSubtree("BlacknessHolder");
  if (!lensObject) return {false, "the mouth panel has no lens"};
  Handle<GameObject> lens(lensObject);
  auto done = [&] { return !game || !panel || !panel->activeInHierarchy() || game->unsquashedBacteria() == 0; };
  // Germs jump about, so each one is looked up afresh: the lens is brought over it, then it is
  // tapped while lit.
  const int limit = BotHands::framesFor(kGermSeconds);
  const uint64_t start = hands.engine().time().frameCount;
  while (!done() && !hands.stopped() && static_cast<int>(hands.engine().time().frameCount - start) < limit) {
    if (!lens) return {false, "the lens went away"};
    Handle<GameObject> germ;
    for (Bacteria* candidate : panel->findAllInChildren<Bacteria>())
      if (!candidate->alreadySquashed) {
        germ = Handle<GameObject>(&candidate->gameObject());
        break;
      }
    if (!germ) break;
    drag(hands, hands.screenOf(*lens), hands.screenOf(*germ), 0, 0.5, 0.3);
    if (germ && germ->get<Bacteria>()->visible) hands.tap(hands.screenOf(*germ));
  }
  if (!hands.waitUntil(done, kFinishSeconds)) return {false, "germs were still left in the mouth after " + std::to_string(static_cast<int>(kGermSeconds)) + " s"};
  return closeFinishedPanel(hands, panel, "the germ game");
}

OpenedPlay playPotionLab(BotHands& hands, GameObject& panelObject) {
  Handle<GameObject> panel(&panelObject);
  Handle<MagicPotionManager> lab(firstIn<MagicPotionManager>(panelObject));
  if (!lab) return {false, "the potion panel has no lab"};
  hands.waitUntil([&] { return !lab || lab->gameStarted; }, 3);
  hands.wait(kOpeningSeconds);
  auto done = [&] { return !lab || !panel || !panel->activeInHierarchy() || lab->gameFinished; };
  const int limit = BotHands::framesFor(kPotionSeconds);
  const uint64_t start = hands.engine().time().frameCount;
  while (!done() && !hands.stopped() && static_cast<int>(hands.engine().time().frameCount - start) < limit) {
    // The board may spin to new potions, so the wanted one is read off it before each pour.
    hands.waitUntil([&] { return done() || (!lab->CheckIfAtLeastOnePotionIsPouring() && !lab->makingPotionAutomatically); }, 5);
    if (done()) break;
    int wanted = -1;
    for (const Handle<GameObject>& mission : lab->missionItems)
      if (auto* entry = mission ? mission->get<PotionScript>() : nullptr; entry && !entry->potionUsed) {
        wanted = entry->potionIndex;
        break;
      }
    if (wanted < 0) {
      hands.frame();
      continue;
    }
    GameObject* bottle = nullptr;
    for (const Handle<GameObject>& candidate : lab->potionObjects)
      if (auto* p = candidate ? candidate->get<PotionScript>() : nullptr; p && p->potionIndex == wanted && candidate->activeInHierarchy())
        bottle = candidate.get();
    if (!bottle || !lab->blender) return {false, "the shelf has no bottle of potion " + std::to_string(wanted) + " or no blender"};
    GameObject* mouth = lab->blender->findInSubtree("BlenderImage");
    drag(hands, hands.screenOf(*bottle), hands.screenOf(mouth ? *mouth : *lab->blender), 0, 0.4, 0.2);
    hands.wait(0.5);
  }
  if (!hands.waitUntil(done, kFinishSeconds)) return {false, "the board was not brewed after " + std::to_string(static_cast<int>(kPotionSeconds)) + " s"};
  return closeFinishedPanel(hands, panel, "the potion lab");
}

}  // namespace

// Registered before main: the bot looks routines up by the panel's component type name.
[[maybe_unused]] const bool kBonePuzzleRegistered = registerPanelRoutine("BonePuzzleManager", playBonePuzzle);
[[maybe_unused]] const bool kStitchingRegistered = registerPanelRoutine("NeedleControls", playStitching);
[[maybe_unused]] const bool kPotionLabRegistered = registerPanelRoutine("MagicPotionManager", playPotionLab);
[[maybe_unused]] const bool kMouthGermsRegistered = registerPanelRoutine("MouthBacteriaItemGameManager", playMouthGerms);

}  // namespace kd::app

/*
 * Drives a level's phase changes and checks what the player would see afterwards: the phase
 * number, the state of the Level animator, the next, previous and next-patient buttons, and which
 * marker sits under which tool. The first tests set currentPhase directly and press once. The
 * sequence test instead plays whole paths of finishing, next and previous from phase 0, using
 * finishTool to report tools and expectPhaseShown to compare the screen with the tools' own
 * finished state. The last tests cover phase objects, the settings panel and the hand. Every case
 * builds a fresh PhaseWorld, so no phase or marker state carries over from one row to the next.
 */
#include <gtest/gtest.h>

#include "game/level/level_layout.h"
#include "game/level/level_scene.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_actions.h"

namespace level_test {
namespace {

// A level world with shortcuts for reading what a phase change leaves behind. lastKind goes to
// usualTools and decides the kind of the tool in the last phase, D0; entry is the level's
// description and can be replaced to get other phase layouts.
struct PhaseWorld : LevelWorld {
  explicit PhaseWorld(Kind lastKind = Kind::Hold, const std::string& entry = usualLevel())
      : LevelWorld(usualTools(lastKind), entry) {}
  std::string phasesState() { return animatorAt("Level")->currentStateName(); }
  std::string markerState(int k) { return animatorAt("Canvas/Row/Markers/M" + std::to_string(k))->currentStateName(); }
  kd::CanvasGroup* group(const char* path) { return w->find(path)->get<kd::CanvasGroup>(); }
  bool active(const char* path) { return w->find(path)->activeSelf(); }
};

// Entering phase 3 is the uneven case: only D0 receives a marker, yet all three markers are
// expected back in ItemNotDone. The last two rows pin the end: from phase 3 the number still rises
// to 4 without animation or button changes, and from 4 it stays.
TEST(PhaseChanges, NextHandsTheSharedMarkersToTheToolsOfThePhaseEntered) {
  struct Case {
    int from;
    int to;
    const char* animation;  // "" for none
    std::vector<const char*> tools;  // receive markers 0, 1, 2 in this order
  };
  const Case cases[] = {
      {0, 1, "Phase1To2", {"B0", "B1", "B2"}},
      {1, 2, "Phase2To3", {"C0", "C1", "DressingItem"}},
      {2, 3, "Phase3To4", {"D0"}},
      {3, 4, "", {}},
      {4, 4, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from phase " + std::to_string(c.from));
    PhaseWorld l;
    l.level->currentPhase = c.from;
    // The button is switched on first so that its disappearance can only come from the click.
    l.w->find("Canvas/Next")->setActive(true);
    // The markers start as done, otherwise a missing reset to ItemNotDone would go unnoticed.
    for (int k = 0; k < 3; ++k) l.animatorAt("Canvas/Row/Markers/M" + std::to_string(k))->play("ItemDoneAnimation");
    const std::string before = l.phasesState();

    l.level->NextPhaseClicked();

    EXPECT_EQ(l.level->currentPhase, c.to);
    // Looks at the first character because comparing the pointer with "" would compare addresses,
    // not text.
    const bool changed = *c.animation != '\0';
    EXPECT_EQ(l.phasesState(), changed ? c.animation : before);
    EXPECT_EQ(l.active("Canvas/Next"), !changed) << "every forward change hides the next-phase button";
    // The next-patient button belongs to the last phase with tools, so it appears on the step from
    // 2 to 3 and in no other row.
    EXPECT_EQ(l.active("Canvas/NextPatient"), c.from == 2);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(l.markerState(k), changed ? "ItemNotDone" : "ItemDoneAnimation") << "marker " << k;
    for (size_t k = 0; k < c.tools.size(); ++k) {
      const std::string marker = "M" + std::to_string(k);
      EXPECT_EQ(l.markerOf(c.tools[k]), marker);
      // A marker hangs 45 to the right of its tool's x at the fixed height -635. Entering phase 1,
      // M1 must therefore stand at B1's x plus 45.
      expectAt(l.marker(marker)->localPosition(), l.at(c.tools[k]).x + 45, -635);
    }
  }
}

// A taping tool in phase 3 is the exception to the shared markers: D0 must still hold OwnD0 after
// the change, where the hold-over D0 of the usual level receives M0.
TEST(PhaseChanges, ATapingToolInTheLastPhaseKeepsItsOwnMarker) {
  PhaseWorld l(Kind::Taping);
  l.level->currentPhase = 2;
  l.level->NextPhaseClicked();
  EXPECT_EQ(l.level->currentPhase, 3);
  EXPECT_EQ(l.markerOf("D0"), "OwnD0");
  EXPECT_TRUE(l.active("Canvas/NextPatient"));
}

// Going back animates only into phases 0 and 1. Arriving in 0 hides the previous button, arriving
// in 1 brings the next button back, and the steps from 3 and 4 change the number alone. From 0
// nothing happens.
TEST(PhaseChanges, PreviousOnlyLowersThePhaseAndShowsOrHidesAButtonOnTheWay) {
  struct Case {
    int from;
    int to;
    const char* animation;
    bool previousHidden;
    bool nextShown;
  };
  const Case cases[] = {
      {0, 0, "", false, false},
      {1, 0, "Phase2To1", true, false},
      {2, 1, "Phase3To2", false, true},
      {3, 2, "", false, false},
      {4, 3, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from phase " + std::to_string(c.from));
    PhaseWorld l;
    l.level->currentPhase = c.from;
    kd::CanvasGroup* next = l.group("Canvas/Next");
    // The next button starts invisible and dead to input, so the row from phase 2 proves that the
    // click restores all three values, and the other rows prove that it leaves them alone.
    next->alpha = 0;
    next->interactable = next->blocksRaycasts = false;

    l.level->PreviousPhaseClicked();

    EXPECT_EQ(l.level->currentPhase, c.to);
    // Setting currentPhase by hand plays no animation, so a fresh level is still in state Phase1
    // whenever the click starts none, whatever phase the row begins in.
    EXPECT_EQ(l.phasesState(), *c.animation ? c.animation : "Phase1");
    kd::CanvasGroup* previous = l.group("Canvas/Prev");
    EXPECT_EQ(previous->alpha, c.previousHidden ? 0.0f : 1.0f);
    EXPECT_EQ(previous->interactable, !c.previousHidden);
    EXPECT_EQ(previous->blocksRaycasts, !c.previousHidden);
    EXPECT_EQ(next->alpha, c.nextShown ? 1.0f : 0.0f);
    EXPECT_EQ(next->interactable, c.nextShown);
    EXPECT_EQ(next->blocksRaycasts, c.nextShown);
    // A0 keeps marker 0: only the phase entered gets markers, and phase 0 gets the same one again.
    EXPECT_EQ(l.markerOf("A0"), "M0");
  }
}

// The tools of each phase of the usual level, in list order.
const std::vector<std::vector<const char*>> kPhaseTools = {{"A0", "A1", "A2"}, {"B0", "B1", "B2"}, {"C0", "C1", "DressingItem"}, {"D0"}};

// Finishes a tool as the tools do: its spots done, then the reporting protocol.
void finishTool(PhaseWorld& l, const char* name) {
  kd::GameObject* tool = l.tool(name);
  if (auto* hold = tool->get<HoldItemOverItem>()) {
    // A tool already finished is not reported again. Without this, F after f would count the same
    // tool twice and the phase's tally would no longer match its tools.
    if (hold->CheckIfAllItemsAreFinished()) return;
    hold->itemsDone.assign(hold->itemsDone.size(), true);
  } else if (auto* taping = tool->get<TapingItem>()) {
    if (taping->CheckIfAllItemsAreFinished()) return;
    taping->itemsDone.assign(taping->itemsDone.size(), true);
  }
  // The order matters: the finish is counted before the level is asked whether the phase is
  // complete, so the last tool of a phase is included in the answer.
  l.level->CountFinishedItem();
  // Asks the tool for its marker at this moment, since a phase change can hand it another one.
  kd::Handle<kd::GameObject>* marker = level_layout::MarkerHolderOf(*tool);
  (*marker)->get<kd::Animator>()->play("ItemDoneAnimation");
  l.level->ShowNextPhaseButtonIfPhaseIsFinished();
}

// Reads the tool's own record of its spots, not its marker, so that expectPhaseShown can compare
// the two. A tool without HoldItemOverItem must carry TapingItem.
bool finished(PhaseWorld& l, const char* name) {
  kd::GameObject* tool = l.tool(name);
  if (auto* hold = tool->get<HoldItemOverItem>()) return hold->CheckIfAllItemsAreFinished();
  return tool->get<TapingItem>()->CheckIfAllItemsAreFinished();
}

// Both the active flag and the canvas group count. A forward change switches the object off, while
// going back restores the group's alpha and input, so either one alone could report a button the
// child cannot press.
bool nextShown(PhaseWorld& l) {
  kd::GameObject* next = l.w->find("Canvas/Next");
  const kd::CanvasGroup* group = next->get<kd::CanvasGroup>();
  return next->activeSelf() && group->alpha > 0 && group->interactable;
}

// After entering a phase every tool of it shows its own state on its marker, and the next-phase
// button is there exactly when the phase is finished and not the last.
void expectPhaseShown(PhaseWorld& l, const std::string& step) {
  const int phase = l.level->currentPhase;
  // Phase 4 has no tools, and kPhaseTools ends at index 3.
  if (phase > 3) return;
  bool all = true;
  for (const char* name : kPhaseTools[static_cast<size_t>(phase)]) {
    const bool done = finished(l, name);
    all = all && done;
    const std::string marker = l.markerOf(name);
    EXPECT_EQ(l.animatorAt("Canvas/Row/Markers/" + marker)->currentStateName(), done ? "ItemDoneAnimation" : "ItemNotDone")
        << step << ": " << name << "'s marker " << marker;
  }
  EXPECT_EQ(nextShown(l), all && phase < 3) << step << ": the next-phase button in phase " << phase;
}

// Example "FNfPNf": F finishes A0 to A2, N enters phase 1, f finishes B0, P returns to phase 0, N
// enters phase 1 again because phase 0 is still complete, and the last f finishes B1 since B0 is
// already done.
TEST(PhaseChanges, FromEveryStateOfNextAndPreviousTheChildReachesTheNextPatientButton) {
  // F finishes the phase on screen, f one more tool of it, N presses next (only when shown), P previous.
  const char* sequences[] = {
      "",         "F",         "FN",         "FNP",        "FNPN",        "FNFNP",      "FNFNPN",   "FNFNPP",
      "FNFNPPN",  "FNFNPPNN",  "FNfP",       "FNfPN",      "FNfPNf",      "FNFNFNP",    "FNFNFNPN", "FNFNFNPPP",
      "FNFNFNPPPN", "FNFNFNF", "FNFNFNFP",   "FNFNFNFPN",  "FNFNFNFPPNN", "FNFNfPPNN",  "FP",       "fP",
  };
  for (const char* sequence : sequences) {
    SCOPED_TRACE(std::string("sequence \"") + sequence + "\"");
    PhaseWorld l;
    std::string step;
    for (const char* c = sequence; *c; ++c) {
      // Holds the part of the sequence played so far, so a failure names the exact press that
      // caused it.
      step += *c;
      // Clamped to 3 because the phase number can pass the last list of tools.
      const auto& tools = kPhaseTools[static_cast<size_t>(std::min(l.level->currentPhase, 3))];
      switch (*c) {
        case 'F':
          for (const char* name : tools) finishTool(l, name);
          break;
        case 'f':
          for (const char* name : tools)
            if (!finished(l, name)) {
              finishTool(l, name);
              // Leaves the loop over the tools after one finish; the break below it leaves the
              // switch.
              break;
            }
          break;
        case 'N':
          ASSERT_TRUE(nextShown(l)) << step << ": the next-phase button is not there to press";
          l.level->NextPhaseClicked();
          expectPhaseShown(l, step);
          break;
        case 'P':
          l.level->PreviousPhaseClicked();
          expectPhaseShown(l, step);
          break;
      }
    }
    // From here the child finishes what is on screen and goes on whenever the button is there.
    for (int moves = 0; moves < 8 && !l.active("Canvas/NextPatient"); ++moves) {
      for (const char* name : kPhaseTools[static_cast<size_t>(std::min(l.level->currentPhase, 3))]) finishTool(l, name);
      ASSERT_TRUE(nextShown(l)) << step << ": stuck in phase " << l.level->currentPhase;
      l.level->NextPhaseClicked();
    }
    EXPECT_TRUE(l.active("Canvas/NextPatient")) << step;
  }
}

TEST(PhaseChanges, ThreeOneToolPhasesHandMarker0ToEachToolAsItsPhaseIsEntered) {
  // List positions 3 and up do not exist: the markers follow the layout's rows, not fixed positions.
  PhaseWorld l(Kind::Hold, levelEntry("1", 3, "1,1,1", "0,3,6"));
  ASSERT_TRUE(LevelManager::levelManager);
  for (const auto& [phase, name] : {std::pair{1, "B0"}, std::pair{2, "C0"}}) {
    // Pressed through the action name, the way a button in the scene does it.
    kd::UiActions::invoke(*l.w->find("Level"), "LevelManager.NextPhaseClicked", "");
    EXPECT_EQ(l.level->currentPhase, phase);
    EXPECT_EQ(l.markerOf(name), "M0");
    expectAt(l.marker("M0")->localPosition(), l.at(name).x + 45, -635);
  }
}

TEST(PhaseChanges, TheButtonsReachThePhaseChangesByName) {
  PhaseWorld l;
  kd::GameObject* level = l.w->find("Level");
  ASSERT_TRUE(kd::UiActions::invoke(*level, "LevelManager.NextPhaseClicked", ""));
  EXPECT_EQ(l.level->currentPhase, 1);
  ASSERT_TRUE(kd::UiActions::invoke(*level, "LevelManager.PreviousPhaseClicked", ""));
  EXPECT_EQ(l.level->currentPhase, 0);
}

TEST(PhaseChanges, ActivatePhaseShowsTheCurrentPhasesObjectsAfterATenthOfASecond) {
  PhaseWorld l;
  kd::GameObject* shared = l.w->find("Canvas/Phase1");
  // Guards against switching off by list entry: the entry for phase 2 is not current, but its
  // object is also phase 1's and has to stay on.
  l.level->phasesHolder[2] = shared;  // one object listed for phases 1 and 2
  l.w->find("Canvas/Phase3")->setActive(true);
  l.level->currentPhase = 1;
  l.level->startSequence("ActivatePhase", l.level->ActivatePhase());
  l.w.frame(0.05);
  EXPECT_TRUE(l.active("Canvas/Phase0")) << "not before 0.1 s";
  // 0.05 + 0.06 = 0.11 s, just past the delay.
  l.w.frame(0.06);
  EXPECT_FALSE(l.active("Canvas/Phase0"));
  EXPECT_TRUE(shared->activeSelf()) << "an object listed for the current phase stays active";
  EXPECT_FALSE(l.active("Canvas/Phase3"));

  // The phase animations start it through their "ActivatePhase" event.
  l.level->currentPhase = 3;
  // The result 1 means that exactly one receiver took the event.
  EXPECT_EQ(kd::AnimationEvents::dispatch(*l.w->find("Level"), "ActivatePhase"), 1);
  l.w.frames(2, 0.06);
  EXPECT_TRUE(l.active("Canvas/Phase3"));
  EXPECT_FALSE(shared->activeSelf());
}

// The panel's animator state acts as the lock: a request counts only after the current state has
// played through. The first OpenSettings comes too early, 0.8 s later it works, 0.2 s into the
// opening a close is refused, and after 0.6 s it is accepted.
TEST(PhaseChanges, ASettingsRequestWhileThePanelIsMovingIsDropped) {
  PhaseWorld l;
  kd::Animator* panel = l.animatorAt("Canvas/Settings/Panel");
  l.level->OpenSettings();
  EXPECT_EQ(panel->currentStateName(), "SettingsClosed") << "the closed state has not played through yet";
  l.w.frames(40, 0.02);
  l.level->OpenSettings();
  EXPECT_EQ(panel->currentStateName(), "OpenSettings");
  l.w.frames(10, 0.02);
  l.level->CloseSettings();
  EXPECT_EQ(panel->currentStateName(), "OpenSettings") << "still opening";
  l.w.frames(20, 0.02);
  l.level->CloseSettings();
  EXPECT_EQ(panel->currentStateName(), "CloseSettings");
}

TEST(PhaseChanges, TheHandTurnsOnlyFromATurnAndThePatientKeepsItsLook) {
  struct Case {
    const char* from;
    const char* to;
  };
  const Case cases[] = {{"FrontToBackTurn", "BackToFrontTurn"}, {"BackToFrontTurn", "FrontToBackTurn"}, {"HandIdle", "HandIdle"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    PhaseWorld l;
    kd::Animator* hand = l.animatorAt("Canvas/Hand");
    hand->play(c.from);
    const std::string look = l.level->characterAnimator->currentStateName();
    l.level->ToggleTurnHandButton();
    EXPECT_EQ(hand->currentStateName(), c.to);
    EXPECT_EQ(l.level->characterAnimator->currentStateName(), look) << "not dressed by a turn of the hand";
    // Without this the comparison above could pass on a patient who was dressed from the start.
    EXPECT_NE(look, "CharacterClothes");
  }
}

}  // namespace
}  // namespace level_test

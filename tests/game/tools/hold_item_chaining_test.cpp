// The chaining behaviours of the hold-over tool: just-drag touches, popups and panels, the wait,
// the go-to-target flight, the row's movement lock and release, and the dependent tool's replay.
#include <gtest/gtest.h>

#include <cmath>

#include "game/menus/menu_manager.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/tool_scene.h"

namespace tool_test {
namespace {

using kd::test::TestWorld;

// withRow lists "Choice" among its popups, so this path resolves in the scenes it describes; the
// panel case below points itemPanel at the same object.
constexpr const char* kPopup = "Canvas/Popups/Choice";

// Both tools' drag components must be off. A half-locked row satisfies neither this nor rowFree,
// so assert the helper you mean rather than the negation of the other. Each needs Item2, hence a
// scene with secondTool set.
bool rowLocked(ToolWorld& t) {
  return !t.drag->enabled() && !t.find("Canvas/Tools/Item2")->get<ItemDragScript>()->enabled();
}
bool rowFree(ToolWorld& t) {
  return t.drag->enabled() && t.find("Canvas/Tools/Item2")->get<ItemDragScript>()->enabled();
}
// Asks for visibility through all parents, so an object that is itself switched on under a hidden
// parent counts as not shown.
bool active(ToolWorld& t, const char* path) { return t.find(path)->activeInHierarchy(); }

// Grabs the tool and brings it onto spot k; the touch is noticed in the next physics step.
void touch(ToolWorld& t, int k) {
  // Overlaps are reported by the physics, so reading the tool's state straight after the grab
  // would be too early.
  t.grabOnto(k);
  t.steps(1);
}

// The second tool gives the lock something besides the grabbed tool to act on, and "Other" is a
// popup that can keep the menu manager occupied.
SceneOptions withRow(Json hold) {
  SceneOptions o;
  o.hold = std::move(hold);
  o.secondTool = true;
  o.popups = {"Choice", "Other"};
  return o;
}

// Each row is read twice: right after the touch for what happens at once, and half a second later
// for what is delayed, namely the row's lock and the level's count.
TEST(HoldItemChaining, FirstTouchOfAJustDragToolByItsFlags) {
  struct Case {
    const char* name;
    Json hold;
    bool doneOnTouch, popupShown, lockedAfterHalfASecond, waiting;
    int countedAfterHalfASecond;
  };
  const Json popup = {{"opensPopup", true}, {"itemPopup", kPopup}};
  // A copy of the choice popup's settings with one flag more, so the two rows differ only in
  // whether opening the popup already marks the spot.
  Json justOpens = popup;
  justOpens["justOpensPopup"] = true;
  // Only the plain tool counts by itself within the half second. The choice popup and the panel
  // mark the spot on touch but leave the count at 0, and the two others leave even the spot
  // unmarked.
  const Case cases[] = {
      {"plain", Json::object(), true, false, false, false, 1},
      {"choice popup", popup, true, true, true, false, 0},
      {"popup that only opens", justOpens, false, true, true, false, 0},
      {"wait", {{"needsWaitTime", true}, {"waitTime", 1.0}}, false, false, true, true, 0},
      {"panel", {{"opensPanel", true}, {"itemPanel", kPopup}}, true, true, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json hold = c.hold;
    // Added here for every row, because without it the tool would have to work the target down
    // over time instead of acting on the first touch.
    hold["justDragToAppropriatePlace"] = true;
    ToolWorld t(withRow(hold));
    touch(t, 0);
    EXPECT_EQ(t.hold->itemsDone[0], c.doneOnTouch);
    EXPECT_EQ(active(t, kPopup), c.popupShown);
    EXPECT_FALSE(t.drag->isHoldingItem) << "every first touch drops the tool";
    EXPECT_EQ(t.hold->alreadyWaiting(), c.waiting);
    EXPECT_FALSE(t.find("Canvas/Rings/Ring0")->activeSelf());
    // Half a second is chosen to fall after the lock, which comes 0.4 s after the touch, and
    // before the end of the 1.0 s wait, so the wait row is seen locked and still open.
    t.w.seconds(0.5, 0.02);
    EXPECT_EQ(rowLocked(t), c.lockedAfterHalfASecond);
    EXPECT_EQ(t.level->phaseQuestsCompleted[0], c.countedAfterHalfASecond);
  }
}

// The checks follow one timeline counted from the touch: free at 0.3 s, locked at 0.5 s, marked at
// 1.1 s, counted by 5.0 s and free again by 5.8 s. Each advance adds to the ones before, so
// changing one shifts all later checks.
TEST(HoldItemChaining, TheWaitWithTheClockMarksTheSpotThenFinishesAndFreesTheRow) {
  ToolWorld t(withRow({{"justDragToAppropriatePlace", true},
                       {"needsWaitTime", true},
                       {"waitTime", 1.0},
                       {"needsToShowClockAnimation", true},
                       {"fadeout", true}}));
  touch(t, 0);
  t.w.seconds(0.3, 0.02);
  EXPECT_TRUE(rowFree(t)) << "the lock comes 0.4 s after the touch";
  t.w.seconds(0.2, 0.02);
  EXPECT_TRUE(rowLocked(t));
  EXPECT_TRUE(active(t, "Canvas/Hint"));
  EXPECT_FALSE(t.hold->itemsDone[0]);

  t.w.seconds(0.6, 0.02);  // 1.1 s after the touch
  EXPECT_TRUE(t.hold->itemsDone[0]);
  EXPECT_FALSE(t.hold->alreadyWaiting());
  EXPECT_TRUE(active(t, "Canvas/Clock")) << "the level's clock runs";
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 0) << "the finishing waits for the clock";

  // This brings the total to 5.0 s. The count must have come by then, yet less than the 0.7 s
  // pause ago, or the row would already be free; a longer advance here would miss the locked
  // stretch.
  t.w.seconds(3.9, 0.02);
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 1);
  EXPECT_EQ(t.animatorAt("Canvas/Marker")->currentStateName(), "ItemDoneAnimation");
  EXPECT_FALSE(t.find("Canvas/Patient/Spots/T0/Picture")->get<kd::Image>()->enabled());
  EXPECT_TRUE(rowLocked(t)) << "a finished tool pauses 0.7 s before the row moves again";
  // 0.8 s outlasts the 0.7 s pause whenever within the last advance the finishing fell.
  t.w.seconds(0.8, 0.02);
  EXPECT_TRUE(rowFree(t));
  EXPECT_TRUE(active(t, "Canvas/Buttons"));
  EXPECT_FALSE(active(t, "Canvas/Hint"));
}

// Finishing the third phase sets the static allItemsDone flag and the happy face only when the
// level goes on after it. With three phases the same finish is expected to count the quest and do
// neither.
TEST(HoldItemChaining, AWaitThatFinishesTheThirdPhaseOfALongerLevelMakesThePatientHappy) {
  for (int phases : {4, 3}) {
    SCOPED_TRACE(std::to_string(phases) + " phases");
    SceneOptions o = withRow({{"justDragToAppropriatePlace", true}, {"needsWaitTime", true}, {"waitTime", 0.5}});
    // Both lists need one entry per phase. The first two phases are filled to their quota, so the
    // one quest of the third is all that is left in it.
    o.phaseQuests = phases == 4 ? Json{1, 1, 1, 1} : Json{1, 1, 1};
    o.phaseQuestsCompleted = phases == 4 ? Json{1, 1, 0, 0} : Json{1, 1, 0};
    // Phases are counted from zero, so 2 is the third one and matches the index read from
    // phaseQuestsCompleted below.
    o.currentPhase = 2;
    ToolWorld t(o);
    touch(t, 0);
    t.w.seconds(0.7, 0.02);
    EXPECT_EQ(t.level->phaseQuestsCompleted[2], 1);
    EXPECT_EQ(LevelManager::allItemsDone, phases == 4);
    // Comparing two truth values checks both directions: the face must be happy with four phases
    // and must not be with three.
    EXPECT_EQ(t.animatorAt("Canvas/Patient")->currentStateName() == "CharacterHappy", phases == 4);
  }
}

// Fault: a wait shorter than the lock's delay would free the row before locking it.
TEST(HoldItemChaining, AWaitShorterThanHalfASecondIsAContentError) {
  // The lock comes 0.4 s after the touch, so a wait of 0.3 s would be over 0.1 s before it. The
  // message has to carry the tool's path, the field and the value, so that the entry can be found
  // in the scene data.
  ToolWorld t(withRow({{"justDragToAppropriatePlace", true}, {"needsWaitTime", true}, {"waitTime", 0.3}}));
  EXPECT_TRUE(t.w.logged("Canvas/Tools/Item1: waitTime 0.3"));
  EXPECT_TRUE(t.w.logged("shorter than 0.5 s"));
}

// Fault: a tool counts once, whichever paths reach its finishing steps.
TEST(HoldItemChaining, AToolReEnteringItsSpotDuringTheWaitCountsOnce) {
  // animateWhenJustDragIsTrue keeps the tool in the finger during the wait. Without it the first
  // touch would drop the tool, and the finger could not carry it off the spot and back.
  ToolWorld t(withRow({{"justDragToAppropriatePlace", true},
                       {"needsWaitTime", true},
                       {"waitTime", 0.6},
                       {"animateWhenJustDragIsTrue", true}}));
  touch(t, 0);
  EXPECT_TRUE(t.drag->isHoldingItem) << "it waits in the finger";
  t.moveTo({0, -200});
  t.moveTo(targetPixel(0));
  t.steps(1);  // a second first touch: the spot is not marked yet
  // Long enough for a 0.6 s wait started by either touch to run out, so a second finishing would
  // show up as a count of 2.
  t.w.seconds(2.0, 0.02);
  EXPECT_TRUE(t.hold->itemsDone[0]);
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 1);
  EXPECT_TRUE(t.hold->reportedToLevel());
}

// Fault: the wait drops a tool that waited in the finger before it frees the row.
TEST(HoldItemChaining, AToolThatWaitedInTheFingerDoesNotFollowItAfterTheRelease) {
  ToolWorld t(withRow({{"justDragToAppropriatePlace", true},
                       {"needsWaitTime", true},
                       {"waitTime", 0.6},
                       {"animateWhenJustDragIsTrue", true}}));
  touch(t, 0);
  // Half a second lies between the lock at 0.4 s and the end of the wait at 0.6 s, the only
  // stretch in which a release is missed by the tool. The assertion below guards that the test
  // really stands there.
  t.w.seconds(0.5, 0.02);
  ASSERT_TRUE(rowLocked(t));
  t.up();  // the finger leaves while the tool's drag component is off: the release never reaches it
  t.w.seconds(1.0, 0.02);
  // The drag component is on again here, so a tool still marked as held would start following the
  // pointer; that is why isHoldingItem must already be false.
  EXPECT_TRUE(rowFree(t));
  EXPECT_FALSE(t.drag->isHoldingItem);
  // Moves the pointer without pressing. A tool that still believed it was held would glide towards
  // this point instead of resting at its home, which the one-pixel tolerance below would reveal.
  t.moveTo({250, 300});
  t.w.seconds(0.5, 0.02);
  const kd::Vec3 at = t.tool->localPosition();
  EXPECT_NEAR(at.x, toolHome().x, 1);
  EXPECT_NEAR(at.y, toolHome().y, 1);
}

// Fault: a dropped tool keeps the spot its business is about.
TEST(HoldItemChaining, AWaitingToolGlidingOffItsSpotStillMarksIt) {
  // Unlike the two tests above, animateWhenJustDragIsTrue is absent, so the touch drops the tool
  // at once and the wait runs on while it travels.
  ToolWorld t(withRow({{"justDragToAppropriatePlace", true},
                       {"needsWaitTime", true},
                       {"waitTime", 0.6},
                       {"itemAnimatedWhenOverItem", true},
                       {"animationName", "Item1Working"}}));
  touch(t, 0);
  // Ten steps of 0.02 s make 0.2 s, well inside the 0.6 s wait, so the tool is home before its
  // spot gets marked.
  t.steps(10);  // dropped, it glides home and leaves the spot
  EXPECT_NEAR(t.tool->localPosition().y, toolHome().y, 1);
  // A held tool forgets its target on leaving it. Here the reference has to survive, because the
  // end of the wait uses it to find which entry of itemsDone to set.
  EXPECT_EQ(t.hold->activeSceneObject.get(), t.hold->targetItems[0].get());
  t.w.seconds(1.0, 0.02);
  EXPECT_TRUE(t.hold->itemsDone[0]);
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 1);
}

// Fault: a popup the menu manager refuses leaves the spot, the row and the tool as they were.
TEST(HoldItemChaining, ARefusedPopupMarksNothingAndLocksNothing) {
  ToolWorld t(withRow({{"justDragToAppropriatePlace", true}, {"opensPopup", true}, {"itemPopup", kPopup}}));
  MenuManager* menu = t.find("Canvas")->get<MenuManager>();
  // With "Other" already open the menu manager turns down the tool's own popup. This is asserted
  // because the rest of the test means nothing if the first popup did not open.
  ASSERT_TRUE(menu->ShowPopUpMenu(t.find("Canvas/Popups/Other")));
  touch(t, 0);
  EXPECT_FALSE(active(t, kPopup));
  EXPECT_FALSE(t.hold->itemsDone[0]);
  EXPECT_FALSE(t.drag->isHoldingItem);
  EXPECT_TRUE(t.drag->returningToStartPosition);
  // Runs past the 0.4 s at which a lock would strike, so a lock scheduled in spite of the refusal
  // would be caught.
  t.w.seconds(0.5, 0.02);
  EXPECT_TRUE(rowFree(t));
  EXPECT_FALSE(t.w.logged("*****ShowPopUpMenu(itemPopup)") && t.hold->itemsDone[0]);
}

// Fault: closing a popup without a result frees the row.
TEST(HoldItemChaining, APopupClosedWithoutAChoiceFreesTheRow) {
  // justOpensPopup leaves the spot unmarked on touch, so itemsDone must still be false once the
  // popup closes with nothing chosen.
  ToolWorld t(withRow({{"justDragToAppropriatePlace", true}, {"opensPopup", true}, {"itemPopup", kPopup}, {"justOpensPopup", true}}));
  touch(t, 0);
  t.w.seconds(0.5, 0.02);
  ASSERT_TRUE(rowLocked(t));
  // The hint and the buttons are put into the opposite of their resting state by hand, so the
  // checks below prove that closing switches them back and do not pass by accident.
  t.find("Canvas/Hint")->setActive(true);
  t.find("Canvas/Buttons")->setActive(false);
  t.find("Canvas")->get<MenuManager>()->ClosePopUpMenu(t.find(kPopup));
  t.w.seconds(1.3, 0.02);
  EXPECT_FALSE(active(t, kPopup));
  EXPECT_TRUE(rowFree(t));
  EXPECT_TRUE(active(t, "Canvas/Buttons"));
  EXPECT_FALSE(active(t, "Canvas/Hint"));
  EXPECT_FALSE(t.hold->itemsDone[0]);

  // The spot can be touched again and opens its popup again.
  t.up();
  // The pointer was still down from the first touch, hence the release before this fresh grab.
  touch(t, 0);
  EXPECT_TRUE(active(t, kPopup));
}

// The spot is marked as treated before the touch, so what is tested is the path for a finished
// spot rather than a first touch.
TEST(HoldItemChaining, ATreatedSpotReopensItsChoicePopupUnlessTheToolOpensAMiniGame) {
  for (bool miniGame : {false, true}) {
    SCOPED_TRACE(miniGame ? "mini-game" : "choice");
    ToolWorld t(withRow({{"justDragToAppropriatePlace", true},
                         {"opensPopup", true},
                         {"itemPopup", kPopup},
                         {"justOpensPopup", true},
                         {"thisItemOpensMiniGame", miniGame}}));
    t.hold->itemsDone[0] = true;
    t.hold->itemsDone.push_back(false);  // one more open spot keeps the tool grabbable
    touch(t, 0);
    EXPECT_EQ(active(t, kPopup), !miniGame);
    // The log is checked next to the popup itself: for a mini-game tool the opening must not even
    // be attempted.
    EXPECT_EQ(t.w.logged("*****ShowPopUpMenu(itemPopup)"), !miniGame);
  }
}

// Fault: the popups follow the random picks, so every spot opens its own popup.
TEST(HoldItemChaining, ThePopupsOfTheSpotsFollowThePicks) {
  // Several seeds vary which candidates are picked and in which order; a single seed might happen
  // to pick them in scene order, where popups that ignore the picks would look right.
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TestWorld::Options world;
    world.seed = seed;
    SceneOptions o;
    // Two of three candidates are picked, so the popup list has to shrink from three entries to
    // two along with the targets.
    o.candidates = 3;
    o.popups = {"P0", "P1", "P2"};
    o.hold = {{"targetItemsCountMin", 2},
              {"targetItemsCountMax", 2},
              {"justDragToAppropriatePlace", true},
              {"opensPopup", true},
              {"opensAppropriatePanel", true},
              {"popupItems", {"Canvas/Popups/P0", "Canvas/Popups/P1", "Canvas/Popups/P2"}}};
    ToolWorld t(o, world);
    ASSERT_EQ(t.hold->popupItems.size(), 2u);
    // Candidate and popup share their digit, so a target T2 must have P2 at the same index
    // whatever place it took in the picks.
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(t.hold->popupItems[i]->name(), "P" + t.hold->targetItems[i]->name().substr(1));
    // touch wants the candidate's number, not its index among the picks. With picks T2 and T0 the
    // second target is index 1 but spot 0.
    const int second = t.hold->targetItems[1]->name()[1] - '0';
    touch(t, second);
    EXPECT_TRUE(t.hold->popupItems[1]->activeSelf()) << "the touched spot opens its own popup";
    EXPECT_FALSE(t.hold->popupItems[0]->activeSelf());
  }
}

// Fault: the goal is the target seen from the tool's own parent, also in a row slid sideways.
TEST(HoldItemChaining, GoToTargetLandsOnTheSpotWorksTwoSecondsThenOpensItsPopupAndKeepsTheRowLocked) {
  // The flight is started by a direct call instead of a touch, so its timing is counted from that
  // call.
  ToolWorld t(withRow({{"justDragToAppropriatePlace", true},
                       {"opensPopup", true},
                       {"itemPopup", kPopup},
                       {"justOpensPopup", true},
                       {"goesToAppropriatePositionAndAnimate", true}}));
  // With the row slid by 720 the tool's local coordinates no longer agree with the canvas's. A
  // goal taken in the wrong space would miss by that distance, while in an unshifted row it would
  // look correct.
  t.find("Canvas/Tools")->setLocalPosition({-720, 0, 0});  // the second phase's row
  kd::GameObject* spot = t.hold->targetItems[0].get();
  t.hold->GoToPositionAndAnimate(*spot, 0);
  t.w.seconds(0.2, 0.02);
  // World positions are compared because tool and spot have different parents.
  const kd::Vec3 landed = t.tool->position(), goal = spot->position();
  EXPECT_NEAR(landed.x, goal.x, 0.01);
  EXPECT_NEAR(landed.y, goal.y, 0.01);
  EXPECT_TRUE(rowLocked(t));
  // 0.2 s and 1.7 s make 1.9 s since the call, just short of the 2 s of work; the next 0.2 s
  // crosses it.
  t.w.seconds(1.7, 0.02);
  EXPECT_FALSE(active(t, kPopup)) << "it works 2 s on the spot first";
  t.w.seconds(0.2, 0.02);
  EXPECT_TRUE(active(t, kPopup));
  EXPECT_TRUE(t.drag->returnToStartPosition);
  t.w.seconds(0.1, 0.02);
  EXPECT_TRUE(rowLocked(t)) << "the popup's lock comes after the release";
}

// Fault: the roller counted the moment it touched the calf, before it had kneaded at all.
TEST(HoldItemChaining, AToolThatFliesOntoItsSpotCountsOnlyAfterItsTimeThere) {
  // justOpensPopup is absent, and in the table above such a popup marks its spot on touch.
  // goesToAppropriatePositionAndAnimate must hold back the mark, the popup and the count alike
  // until the work is over.
  ToolWorld t(withRow({{"justDragToAppropriatePlace", true},
                       {"opensPopup", true},
                       {"itemPopup", kPopup},
                       {"itemAnimatedWhenOverItem", true},
                       {"animationName", "Item1Active"},
                       {"goesToAppropriatePositionAndAnimate", true}}));
  touch(t, 0);
  t.w.seconds(0.3, 0.02);
  EXPECT_EQ(t.hold->itemsDone, std::vector<bool>{false}) << "it has only just landed";
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 0);
  EXPECT_TRUE(t.animatorAt("Canvas/Tools/Item1")->isInState("Item1Active")) << "it works on the spot";
  // Now 1.7 s after the touch; the advance further down reaches 2.1 s, so the change is pinned
  // between the two.
  t.w.seconds(1.4, 0.02);
  EXPECT_EQ(t.hold->itemsDone, std::vector<bool>{false}) << "still kneading after 1.7 s";
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 0);
  EXPECT_FALSE(active(t, kPopup));
  t.w.seconds(0.4, 0.02);
  EXPECT_EQ(t.hold->itemsDone, std::vector<bool>{true});
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 1) << "counted once its time on the spot is over";
  EXPECT_TRUE(active(t, kPopup));
  // Runs on to 4.1 s, so a delayed second report from the popup's path would be seen.
  t.w.seconds(2.0, 0.02);
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 1) << "and only once";
}

// One tool picks at random and the other receives the same choice. The dependent has spots of its
// own, U0 to U2, so sharing means equal numbers in equal order, not the same objects.
TEST(HoldItemChaining, TheDependentToolGetsThePrerequisitesSpotsInOrder) {
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TestWorld::Options world;
    world.seed = seed;
    SceneOptions o;
    o.candidates = 3;
    o.secondTool = true;
    Json bSpots = Json::array(), bPaths = Json::array(), bPictures = Json::array();
    for (int k = 0; k < 3; ++k) {
      const kd::Vec2 at = targetPixel(k);
      const std::string name = "U" + std::to_string(k);
      // Each spot sits 150 px away from the prerequisite's spot of the same number and carries its
      // own picture, so the pictures can be checked to follow their spots.
      bSpots.push_back({{"name", name}, {"rect", rect(at.x, at.y - 150, 80, 80)}, {"components", {trigger(80, 80)}},
                        {"children", {{{"name", "Picture"}, {"rect", rect(0, 0, 80, 80)}, {"components", {image("target_glass.svg")}}}}}});
      bPaths.push_back("Canvas/Patient/BSpots/" + name);
      bPictures.push_back("Canvas/Patient/BSpots/" + name + "/Picture");
    }
    o.hold = {{"targetItemsCountMin", 2}, {"targetItemsCountMax", 2}, {"itemDependsOnThisItem", true},
              {"itemThatDependsOnThisItem", "Canvas/Tools/Item2"}};
    // No counts are given here: how many targets this tool gets, and which, has to come from the
    // prerequisite.
    o.secondHold = {{"itemNeedsToBeDoneBeforeThisOne", true}, {"itemThatNeedToBeDone", "Canvas/Tools/Item1"},
                    {"allTargetItems", bPaths}, {"fadeout", true}, {"allFadeoutImages", bPictures}, {"progressTime", 0.5}};
    // The dependent's spots sit in their own group on the patient.
    Json scene = tool_test::scene(o);
    // Relies on the patient being the second child of the first root object. If the scene builder
    // changes that order, the Canvas/Patient/BSpots paths above no longer resolve.
    scene["objects"][0]["children"][1]["children"].push_back({{"name", "BSpots"}, {"rect", rect(0, 0, 720, 1280)}, {"children", bSpots}});
    // Both managers keep class-wide state that outlives a world. It is reset before loading and
    // again at the end of each round, so no seed or later test starts with leftovers.
    SoundManager::ResetClassState();
    LevelManager::ResetClassState();
    TestWorld tw(world);
    tw.load(scene);
    tw.frame(0.02);
    auto& a = *tw->find("Canvas/Tools/Item1")->get<HoldItemOverItem>();
    auto& b = *tw->find("Canvas/Tools/Item2")->get<HoldItemOverItem>();
    ASSERT_EQ(b.targetItems.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      // Compares the digits only: if the first tool holds T2 and T0, the second must hold U2 and
      // U0 in that order.
      EXPECT_EQ(b.targetItems[i]->name().substr(1), a.targetItems[i]->name().substr(1));
      EXPECT_EQ(b.fadeoutImages[i]->gameObject().parent(), b.targetItems[i].get());
    }
    EXPECT_EQ(b.itemsDone, (std::vector<bool>{false, false}));
    EXPECT_EQ(b.progressTimeByItem, (std::vector<float>{0.5f, 0.5f}));
    // Gives the removal of the spot that was not chosen a frame to take effect before the children
    // are counted.
    tw.frame(0.02);
    EXPECT_EQ(tw->find("Canvas/Patient/BSpots")->childCount(), 2u) << "the spot not chosen leaves the patient, picture and all";
    SoundManager::ResetClassState();
    LevelManager::ResetClassState();
  }
}

TEST(HoldItemChaining, AMissingDependentIsLoggedAndTheSetUpGoesOn) {
  // The flag is set without naming a dependent. Set-up must report it and still pick the tool's
  // own target, here one out of two candidates.
  ToolWorld t({.candidates = 2, .hold = {{"itemDependsOnThisItem", true}}});
  EXPECT_TRUE(t.w.logged("Canvas/Tools/Item1: itemDependsOnThisItem is set but the dependent tool (itemThatDependsOnThisItem) is missing"));
  EXPECT_TRUE(t.w.logged("its picks are not replayed"));
  EXPECT_EQ(t.hold->targetItems.size(), 1u);
}

// Fault: a sub-item finishing through its wait completes its parent's spot too.
TEST(HoldItemChaining, ASubItemFinishingThroughItsWaitCompletesItsParent) {
  ToolWorld t;
  // Set by hand as if the parent had opened its popup over this spot; the finished sub-item needs
  // it to know which of the parent's spots to complete.
  t.hold->activeSceneObject = t.hold->targetItems[0];
  // The sub-item starts at x 40 while its nail lies at x 5, and both boxes are one unit wide, so
  // nothing touches until the test moves it. A dragging speed of 0 keeps it from following the
  // pointer afterwards.
  const Json subItem = {{"name", "Clippers"},
                        {"position", {40, 5, 0}},
                        {"components",
                         {{{"type", "BoxCollider2D"}, {"size", {1, 1}}},
                          {{"type", "ItemDragScript"}, {"draggingSpeed", 0}},
                          {{"type", "HoldItemOverItem"},
                           {"subItem", true},
                           {"parentItem", "Canvas/Tools/Item1"},
                           {"allTargetItems", {"Popup/Nails/Nail"}},
                           {"justDragToAppropriatePlace", true},
                           {"needsWaitTime", true},
                           {"waitTime", 0.5},
                           {"tutorialObjectHolder", "Canvas/Hint"},
                           {"buttonsHolder", "Canvas/Buttons"},
                           {"tutorialImageHolder", "Canvas/Hint/Picture"},
                           {"tutorialCheckImageObjectHolder", "Canvas/Hint/Check"},
                           {"finishedUsingItemMarkHolder", "Popup/Mark"}}}}};
  t.w.load(Json{{"name", "Popup"},
                {"children",
                 {{{"name", "SubItems"}, {"children", {subItem}}},
                  {{"name", "Nails"}, {"children", {{{"name", "Nail"}, {"position", {5, 5, 0}}, {"components", {{{"type", "BoxCollider2D"}, {"size", {1, 1}}}}}}}}},
                  {{"name", "Button"}, {"children", {{{"name", "Close"}}, {{"name", "Finish"}, {"active", false}}}}},
                  {{"name", "Mark"}, {"components", {animator("done_marker.json")}}}}}});
  t.steps(1);
  kd::GameObject* clippers = t.find("Popup/SubItems/Clippers");
  // Sets the held state directly, without any pointer input, and must come before the move, so
  // that the tool counts as held when it reaches the nail.
  clippers->get<ItemDragScript>()->isHoldingItem = true;
  clippers->setLocalPosition({5, 5, 0});
  // Two steps are 0.04 s, far short of the 0.5 s wait, so the parent's spot must still be open.
  t.steps(2);
  EXPECT_FALSE(t.hold->itemsDone[0]);
  t.w.seconds(1.5, 0.02);
  EXPECT_TRUE(clippers->get<HoldItemOverItem>()->CheckIfAllItemsAreFinished());
  EXPECT_TRUE(t.hold->itemsDone[0]);
  EXPECT_TRUE(t.find("Popup/Button/Finish")->activeSelf());
  // The level counts the parent's one quest; the sub-item adds none of its own.
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 1);
}

}  // namespace
}  // namespace tool_test

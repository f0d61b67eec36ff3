/*
 * Plays the bone puzzle with a simulated finger, from picking up a bone to the finished item game.
 * A dragged bone either clicks into its own gap and adds to the manager's points, or floats back
 * to where it lay. When the points reach the number of bones, the panel's item game counts the
 * phase quest. The points are static and outlive a closed panel as well as a whole world, so each
 * puzzle resets them at both ends.
 */
#include "game/minigames/bone_puzzle_manager.h"

#include <gtest/gtest.h>

#include "game/minigames/bone_part_script.h"
#include "game/minigames/minigame_scene.h"
#include "game/tools/item_drag_script.h"
#include "platform/physics2d/box_collider_2d.h"

namespace minigame_test {
namespace {

const std::string kBoard = "Canvas/Panel/Card/Board";

struct Puzzle : PanelWorld {
  // Static because it runs while the base class is still being built, when no member of Puzzle can
  // be used. It forces the bone panel whatever else a test asks for.
  static PanelOptions options(PanelOptions o) {
    o.prefab = "BonePanel";
    return o;
  }
  explicit Puzzle(PanelOptions o = {.candidates = 1, .targets = 1}, kd::test::TestWorld::Options world = {})
      : PanelWorld(options(o), world) {
    BonePuzzleManager::ResetClassState();
    manager = panel->get<BonePuzzleManager>();
  }
  ~Puzzle() { BonePuzzleManager::ResetClassState(); }
  kd::GameObject* bone(int i) { return find(kBoard + "/Bone" + std::to_string(i)); }
  kd::GameObject* gap(int i) { return find(kBoard + "/Gap" + std::to_string(i)); }
  BonePartScript* part(int i) { return bone(i)->get<BonePartScript>(); }
  void openAndStart() {
    open(0);
    steps(30);  // slid up and started
  }
  // The finger takes bone i where it lies, drags it over `to` in small steps and lets go.
  void dragBone(int i, kd::Vec2 to) {
    const kd::Vec2 from = screenOfObject(*bone(i));
    input().feedPointerDown(from);
    // The press gets a frame of its own so that the bone is picked up before the finger moves.
    w.frame(0.02);
    // Twelve moves of two frames each take 0.48 s, so the bone passes over the board instead of
    // jumping to the target.
    for (int s = 1; s <= 12; ++s) {
      input().feedPointerMove(from + (to - from) * (static_cast<float>(s) / 12.0f));
      w.frames(2, 0.02);
    }
    // The finger rests for 0.4 s so that the bone can catch up before it is let go.
    w.frames(20, 0.02);
    input().feedPointerUp(to);
    w.frame(0.02);
  }
  void dropOnGap(int i, int gapIndex) { dragBone(i, screenOfObject(*gap(gapIndex))); }
  BonePuzzleManager* manager = nullptr;
};

TEST(BonePuzzle, ABoneDroppedOnItsGapClicksIn) {
  Puzzle t;
  t.openAndStart();
  EXPECT_FALSE(t.bone(2)->get<kd::BoxCollider2D>()->enabled()) << "a resting bone's trigger is off";
  t.sounds();
  t.dropOnGap(2, 2);
  BonePartScript& bone = *t.part(2);
  // The match is decided on letting go, while the slide into the gap takes some more steps. That
  // is why the position is compared only after the wait.
  EXPECT_TRUE(bone.boneMatched);
  EXPECT_EQ(BonePuzzleManager::points, 1);
  t.steps(30);
  EXPECT_EQ(t.bone(2)->localPosition(), t.gap(2)->localPosition()) << "settled exactly in its gap";
  EXPECT_TRUE(t.soundStarted("BoneMatchedSound"));
  EXPECT_EQ(t.animatorAt(kBoard + "/Gap2")->currentStateName(), "BonesSuccess");
  EXPECT_FALSE(t.find(kBoard + "/TrayMark2")->activeSelf());
  EXPECT_FALSE(t.bone(2)->get<ItemDragScript>()->enabled());
  EXPECT_FALSE(t.bone(2)->get<kd::BoxCollider2D>()->enabled());

  // A matched bone ignores the finger from then on.
  const kd::Vec3 inGap = t.bone(2)->localPosition();
  t.dragBone(2, {100, 100});
  t.steps(20);
  EXPECT_EQ(t.bone(2)->localPosition(), inGap);
}

TEST(BonePuzzle, ABoneDroppedElsewhereFloatsBackAndRests) {
  struct Case {
    const char* what;
    int gap;  // 0: an empty spot of the card
  };
  for (const Case& c : {Case{"on another bone's gap", 3}, Case{"on the bare card", 0}}) {
    SCOPED_TRACE(c.what);
    Puzzle t;
    t.openAndStart();
    const kd::Vec3 start = t.bone(1)->localPosition();
    t.dragBone(1, c.gap ? t.screenOfObject(*t.gap(c.gap)) : kd::Vec2{600, 700});
    EXPECT_FALSE(t.part(1)->boneMatched);
    EXPECT_EQ(BonePuzzleManager::points, 0);
    t.steps(60);
    EXPECT_EQ(t.bone(1)->localPosition(), start) << "back exactly where it lay";
    // It rests there: nothing pulls it anywhere else.
    t.steps(60);
    EXPECT_EQ(t.bone(1)->localPosition(), start);
    // The general drag script has a return of its own, and left switched on it would go on pulling
    // at a bone that is already home.
    EXPECT_FALSE(t.bone(1)->get<ItemDragScript>()->returnToStartPosition);
  }
}

TEST(BonePuzzle, TheReturnStepsAtTheScreensDensityAndSnapsWithinTwo) {
  struct Case {
    float dpi;
    float away;
    std::vector<float> distances;  // after each frame
  };
  // Speed 30 per step at 96 dpi.
  for (const Case& c : {Case{96, 100, {70, 40, 10, 0}}, Case{192, 100, {40, 0}}, Case{96, 31.5f, {1.5f}}, Case{96, 1.5f, {0}}}) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, " + std::to_string(c.away) + " away");
    Puzzle t;
    t.openAndStart();
    t.camera().setDpi(c.dpi);
    BonePartScript& bone = *t.part(1);
    t.bone(1)->setLocalPosition(bone.startPosition + kd::Vec3{c.away, 0, 0});
    bone.ReturnToStartPosition();
    // A single expected distance of 0 marks the case that must be home without any frame running.
    if (c.distances.size() == 1 && c.distances[0] == 0) {
      EXPECT_EQ(t.bone(1)->localPosition(), bone.startPosition) << "closer than 2: put there at once";
      continue;
    }
    // The call itself makes the first step, so the first distance is checked before a frame runs.
    // The frame after the last check brings the final snap.
    for (float expected : c.distances) {
      EXPECT_NEAR(kd::distance(t.bone(1)->localPosition(), bone.startPosition), expected, 0.01f);
      t.w.frame(0.02);
    }
    EXPECT_EQ(t.bone(1)->localPosition(), bone.startPosition);
  }
}

TEST(BonePuzzle, AllBonesInCompleteTheGameOnceThroughItsItemGame) {
  Puzzle t;
  t.openAndStart();
  for (int i : {1, 2, 3}) t.dropOnGap(i, i);
  EXPECT_EQ(BonePuzzleManager::points, 3);
  t.steps(30);
  EXPECT_TRUE(t.w.logged("Game finished points!"));
  EXPECT_TRUE(t.w.logged("Game finished!"));
  EXPECT_EQ(t.hold->itemsDone, std::vector<bool>{true});
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 1) << "counted once, by the panel's ItemGame";
  EXPECT_TRUE(t.find("Canvas/NextPhase")->activeSelf());
  EXPECT_TRUE(t.find("Canvas/Panel/CloseFinished")->activeSelf());
  EXPECT_EQ(t.animatorAt("Canvas/Marker")->currentStateName(), "ItemDoneAnimation");
  EXPECT_EQ(t.animatorAt("Canvas/Hint/Check/Icon")->currentStateName(), "CheckIconFinished");

  // Reopened, the solved puzzle stays solved and counts nothing more.
  t.tapClose();
  t.openAndStart();
  // The bones are back in their gaps and the points still stand at 3, so reopening must not report
  // the finished game again.
  for (int i : {1, 2, 3}) EXPECT_EQ(t.bone(i)->localPosition(), t.gap(i)->localPosition());
  EXPECT_EQ(BonePuzzleManager::points, 3);
  t.steps(60);
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 1);
}

TEST(BonePuzzle, TwoMatchesInOneFrameCompleteTheGameOnce) {
  Puzzle t;
  t.openAndStart();
  // Each report adds its own point: 2 becomes 3, the test takes it back to 2, and the second
  // report reaches 3 again. The game thus sees the full count twice but may count the quest once.
  BonePuzzleManager::points = 2;  // of 3
  t.manager->UpdateProgressBar();
  BonePuzzleManager::points -= 1;  // both reports see the last count at the end of the frame
  t.manager->UpdateProgressBar();
  t.steps(30);
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 1);
}

TEST(BonePuzzle, ClosedEarlyItKeepsItsMatchedBonesAndGivesTheToolRowBack) {
  Puzzle t;
  t.openAndStart();
  t.dropOnGap(1, 1);
  // Bone 2 is let go on the card and the panel closed before it is home.
  t.dragBone(2, {600, 700});
  // Only one frame has passed since bone 2 was let go, so the panel closes while the bone is still
  // on its way and its return is cut off.
  t.tapClose();
  EXPECT_FALSE(t.panel->activeSelf());
  EXPECT_TRUE(t.find("Canvas/Buttons")->activeSelf());
  EXPECT_FALSE(t.find("Canvas/Hint")->activeSelf());
  EXPECT_TRUE(t.drag->enabled()) << "the tool row moves again";
  EXPECT_EQ(t.hold->itemsDone, std::vector<bool>{false});
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 0);

  t.openAndStart();
  EXPECT_TRUE(t.part(1)->boneMatched);
  EXPECT_EQ(t.bone(1)->localPosition(), t.gap(1)->localPosition());
  EXPECT_EQ(t.bone(2)->localPosition(), t.part(2)->startPosition) << "the bone let go mid-way rests where it lay";
  // The kept point counts on: bones 2 and 3 bring it from 1 to 3 and finish the game.
  EXPECT_EQ(BonePuzzleManager::points, 1);
  t.dropOnGap(2, 2);
  t.dropOnGap(3, 3);
  t.steps(30);
  EXPECT_EQ(t.hold->itemsDone, std::vector<bool>{true});
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 1);
}

TEST(BonePuzzle, MorePointsThanBonesIsRefusedWithAClearLine) {
  // The panel has 3 bones, so asking for 4 points would leave the game open for good. The manager
  // logs this and doesn't start.
  Puzzle t({.candidates = 1, .targets = 1, .panelComponents = {{{"type", "BonePuzzleManager"}, {"maxPoints", 4}}}});
  t.openAndStart();
  EXPECT_TRUE(t.w.logged("Canvas/Panel (BonePuzzleManager): maxPoints is 4 but the puzzle has 3 pieces; it could never be solved"));
  EXPECT_FALSE(t.manager->gameStarted);
}

}  // namespace
}  // namespace minigame_test

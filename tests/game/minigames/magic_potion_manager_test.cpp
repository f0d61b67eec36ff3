#include "game/minigames/magic_potion_manager.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_actions.h"

#include "game/minigames/potion_scene.h"
#include "game/tools/click_item.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/physics2d/box_collider_2d.h"
#include "game/tools/item_drag_script.h"

namespace potion_test {
namespace {

TEST(MagicPotionBoard, ShowsThreeDifferentOfEightAndDependsOnTheSeed) {
  // Boards are kept as sets, so two boards with the same potions in another order count as equal.
  std::set<std::set<int>> boards;
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    PotionWorld t({.seed = seed});
    t.openPanel();
    ASSERT_TRUE(t.game->contentOk());
    ASSERT_TRUE(t.game->firstTimeStarted);
    const auto board = t.board();
    // `board` is a set, so a size of 3 also proves that no potion is asked for twice.
    EXPECT_EQ(board.size(), 3u) << "seed " << seed;
    for (int p : board) EXPECT_TRUE(p >= 0 && p < 8);
    // Drawing moves an index from one list to the other: 8 potions less the 3 drawn leave 5.
    EXPECT_EQ(t.game->indices.size(), 5u);
    EXPECT_EQ(t.game->usedIndices.size(), 3u);
    // Each entry shows its potion's picture.
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(t.find("Canvas/Panel/Card/Board/Mission" + std::to_string(k))->get<kd::Image>()->sprite,
                t.game->allPotions[static_cast<size_t>(t.entry(k)->potionIndex)]);
    boards.insert(board);
    PotionWorld again({.seed = seed});
    again.openPanel();
    EXPECT_EQ(again.board(), board) << "same seed, same board";
  }
  // Three of eight can be chosen in 56 ways, so two seeds may share a board by chance. The test
  // asks only that the five seeds do not all give the same one.
  EXPECT_GT(boards.size(), 1u);
}

TEST(MagicPotionPour, AWantedPotionIsTickedAndTintsTheLiquid) {
  PotionWorld t;
  t.openPanel();
  // Using the middle entry shows that the tick finds the entry by its potion and does not simply
  // take the first.
  const int wanted = t.entry(1)->potionIndex;
  const auto boardBefore = t.board();
  t.dragOntoBlender(wanted);
  EXPECT_TRUE(t.bottleScript(wanted)->pouring);
  EXPECT_TRUE(t.game->pouringSequenceStarted);
  EXPECT_FALSE(t.closeInteractable());
  // 2.4 s is about twice the length of a pour, so the bottle also has time to return to its shelf.
  t.steps(120);
  EXPECT_TRUE(t.entry(1)->potionUsed);
  EXPECT_EQ(t.board(), boardBefore);
  EXPECT_FALSE(t.game->pouringSequenceStarted);
  EXPECT_FALSE(t.bottleScript(wanted)->pouring);
  EXPECT_TRUE(t.closeInteractable());
  EXPECT_TRUE(t.animatorAt("Canvas/Panel/Card/Board/Mission1")->isInState("MissionPotionUsed"));
  const kd::Color liquid = t.find("Canvas/Panel/Card/Blender/Liquid1")->get<kd::Image>()->color;
  const kd::Color goal = t.game->potionColors[static_cast<size_t>(wanted)];
  EXPECT_NEAR(liquid.r, goal.r, 0.15);
  EXPECT_NEAR(liquid.g, goal.g, 0.15);
  EXPECT_NEAR(liquid.b, goal.b, 0.15);
  // The bottle is back on its shelf spot.
  EXPECT_LT(kd::distance(t.bottle(wanted)->localPosition().xy(), t.bottleScript(wanted)->startPosition.xy()), 0.05f);
}

TEST(MagicPotionPour, AWrongPotionRestartsTheBoardAfterItsBuzzAndRefusesPicksMeanwhile) {
  PotionWorld t;
  t.openPanel();
  const int wrong = t.wrongPotion();
  t.dragOntoBlender(wrong);
  // Glide, tip and glug: the pour ends about 1.2 s after the drop.
  for (int i = 0; i < 200 && !t.game->makingPotionAutomatically; ++i) t.steps(1);
  // The wait above gives up after 200 steps, or 4 s. Stopping here keeps the timed checks below
  // from running against a restart that never began.
  ASSERT_TRUE(t.game->makingPotionAutomatically) << "the restart runs";
  const auto boardBefore = t.board();
  t.sounds();
  // 0.7 s to the buzz.
  t.steps(34);
  // 34 steps are 0.68 s, just short of the buzz; the two steps below bring it to 0.72 s, just past
  // it.
  EXPECT_FALSE(t.soundStarted("WrongFruitBlenderedSound"));
  t.steps(2);
  EXPECT_TRUE(t.soundStarted("WrongFruitBlenderedSound"));
  // Meanwhile a potion cannot be picked up: its drag speed is 0 and its trigger stays off.
  const int other = (wrong + 1) % 8;
  const kd::Vec3 at = t.bottle(other)->position();
  t.input().feedPointerDown(t.screenOfObject(*t.bottle(other)));
  t.w.frame(0.02);
  t.input().feedPointerMove(t.screenOfObject(*t.find("Canvas/Panel/Card/Blender/BlenderImage")));
  t.steps(10);
  EXPECT_EQ(t.bottle(other)->get<ItemDragScript>()->draggingSpeed, 0);
  EXPECT_FALSE(t.bottleScript(other)->holdingThisPotion);
  EXPECT_LT(kd::distance(t.bottle(other)->position(), at), 0.01f);
  // Letting go where the pointer already is adds no movement, and it leaves no finger pressed for
  // the rest of the test.
  t.input().feedPointerUp(t.input().pointerPosition());
  t.w.frame(0.02);
  EXPECT_FALSE(t.closeInteractable());
  // 1.2 s later the board spins; 0.34 s after that it shows three new potions.
  t.steps(50);
  // The attempted pick took 12 frames, so with the 50 steps this is 62 frames, or 1.24 s, after
  // the buzz was heard. That falls inside the spin, which lasts from about 1.2 s to 1.54 s; the
  // next 20 steps end at 1.64 s, after it.
  EXPECT_TRUE(t.animatorAt("Canvas/Panel/Card/Board")->isInState("SwapMissionPotions"));
  EXPECT_TRUE(t.game->makingPotionAutomatically);
  t.steps(20);
  EXPECT_FALSE(t.game->makingPotionAutomatically);
  EXPECT_FALSE(t.game->pouringSequenceStarted);
  EXPECT_TRUE(t.closeInteractable());
  EXPECT_EQ(t.board().size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(t.entry(k)->potionUsed);
  (void)boardBefore;
}

TEST(MagicPotionPour, AWrongPotionShowsItsMistakeTakesTheTickOffAndEmptiesTheBlender) {
  PotionWorld t;
  t.openPanel();
  const kd::Color empty = t.find("Canvas/Panel/Card/Blender/Liquid1")->get<kd::Image>()->color;
  // One wanted potion first: a tick on the board and a tinted brew.
  const int wanted = t.entry(0)->potionIndex;
  t.dragOntoBlender(wanted);
  t.steps(120);
  ASSERT_TRUE(t.entry(0)->potionUsed);
  ASSERT_TRUE(t.find("Canvas/Panel/Card/Board/Mission0/Tick")->activeSelf());
  const int wrong = t.wrongPotion();
  t.dragOntoBlender(wrong);
  for (int i = 0; i < 200 && !t.game->makingPotionAutomatically; ++i) t.steps(1);
  ASSERT_TRUE(t.game->makingPotionAutomatically) << "the restart runs";
  // The earned tick comes off visibly, at once; the untouched entries keep their look.
  EXPECT_TRUE(t.animatorAt("Canvas/Panel/Card/Board/Mission0")->isInState("MissionPotionLost"));
  EXPECT_TRUE(t.animatorAt("Canvas/Panel/Card/Board/Mission1")->isInState("MissionPotionIdle"));
  // The wrong bottle hops home wearing a red cross; the cross is gone once it is back.
  t.steps(20);
  EXPECT_TRUE(t.animatorAt("Canvas/Panel/Card/Shelf/Potion" + std::to_string(wrong))->isInState("PotionWrong"));
  EXPECT_TRUE(t.bottle(wrong)->find("WrongMark")->activeSelf());
  t.steps(20);
  EXPECT_FALSE(t.find("Canvas/Panel/Card/Board/Mission0/Tick")->activeSelf()) << "the tick is off before the board spins";
  EXPECT_FALSE(t.animatorAt("Canvas/Panel/Card/Board")->isInState("SwapMissionPotions"));
  const kd::Color tinted = t.find("Canvas/Panel/Card/Blender/Liquid1")->get<kd::Image>()->color;
  EXPECT_GT(tinted.a, empty.a + 0.2f) << "the wrong potion's colour is in the blender until the new board";
  // The new board starts from an empty blender, all three layers.
  t.steps(130);
  EXPECT_FALSE(t.game->makingPotionAutomatically);
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(t.entry(k)->potionUsed);
  EXPECT_FALSE(t.bottle(wrong)->find("WrongMark")->activeSelf());
  for (const char* layer : {"Liquid1", "Liquid2", "Liquid3"}) {
    const kd::Color c = t.find(std::string("Canvas/Panel/Card/Blender/") + layer)->get<kd::Image>()->color;
    EXPECT_NEAR(c.a, empty.a, 1e-3) << layer;
    EXPECT_NEAR(c.r, empty.r, 1e-3) << layer;
  }
  // A wanted potion of the new board is ticked and tints the empty blender again.
  t.dragOntoBlender(t.entry(2)->potionIndex);
  t.steps(120);
  EXPECT_TRUE(t.entry(2)->potionUsed);
  EXPECT_TRUE(t.animatorAt("Canvas/Panel/Card/Shelf/Potion" + std::to_string(t.entry(2)->potionIndex))->isInState("PotionAppear"));
}

TEST(MagicPotionPour, ATickedPotionPouredAgainCountsAsWrong) {
  PotionWorld t;
  t.openPanel();
  const int wanted = t.entry(0)->potionIndex;
  t.dragOntoBlender(wanted);
  t.steps(120);
  ASSERT_TRUE(t.entry(0)->potionUsed);
  t.dragOntoBlender(wanted);
  // 5 s covers the pour of about 1.2 s and the restart of 0.7 + 1.2 + 0.34 s, together about 3.4
  // s.
  t.steps(250);
  // The new board is random and may ask for the same potion in the same place. Only a tick
  // together with the old potion would show that the board was kept.
  EXPECT_FALSE(t.entry(0)->potionUsed && t.entry(0)->potionIndex == wanted) << "the board was drawn again";
  EXPECT_FALSE(t.game->gameFinished);
}

TEST(MagicPotionPour, APotionLetGoOutsideTheBlenderGoesHomeWithoutPouring) {
  PotionWorld t;
  t.openPanel();
  const kd::Vec2 from = t.screenOfObject(*t.bottle(3));
  t.input().feedPointerDown(from);
  t.w.frame(0.02);
  t.input().feedPointerMove(from + kd::Vec2{150, 0});
  t.steps(20);
  t.input().feedPointerUp(t.input().pointerPosition());
  t.steps(100);
  EXPECT_FALSE(t.bottleScript(3)->pouring);
  EXPECT_FALSE(t.game->pouringSequenceStarted);
  EXPECT_LT(kd::distance(t.bottle(3)->localPosition().xy(), t.bottleScript(3)->startPosition.xy()), 0.05f);
}

// The stepped return: potionsReturningSpeed (30 in the panel) local units a step at 96 dpi, twice
// as many at 192 dpi, and home exactly once within the snap.
TEST(MagicPotionPour, TheSteppedReturnGoesHomeAtTheGamesSpeedScaledByTheScreensDensity) {
  for (float dpi : {96.0f, 192.0f}) {
    SCOPED_TRACE(dpi);
    PotionWorld t;
    t.openPanel();
    t.w->service<kd::Camera>().setDpi(dpi);
    PotionScript* potion = t.bottleScript(2);
    const kd::Vec3 home = potion->startPosition;
    t.bottle(2)->setLocalPosition({home.x + 300, home.y, home.z});
    ASSERT_TRUE(kd::UiActions::invoke(*t.bottle(2), "PotionScript.ReturnToStartPosition", ""));
    const float step = 30 * dpi / 96;
    EXPECT_FLOAT_EQ(t.bottle(2)->localPosition().x, home.x + 300 - step) << "the first step at once";
    t.w.frame(0.02);
    EXPECT_FLOAT_EQ(t.bottle(2)->localPosition().x, home.x + 300 - 2 * step);
    t.steps(20);
    EXPECT_EQ(t.bottle(2)->localPosition(), home);
  }
}

// Three ticks make the potion: once, counted through the bottle, not by the panel.
TEST(MagicPotionGame, ThreeTicksFinishOnceWithoutCountingThePhase) {
  PotionWorld t;
  t.openPanel();
  for (int k = 0; k < 3; ++k) {
    t.dragOntoBlender(t.entry(k)->potionIndex);
    // Each pour has to end before the next bottle is dropped, so the wait belongs inside the loop.
    t.steps(120);
  }
  EXPECT_TRUE(t.game->gameFinished);
  // `gameFinished` is already set, but the log line and the finished close button may follow
  // later, so 1.6 s more pass before they are checked.
  t.steps(80);
  EXPECT_TRUE(t.w.logged("Game finished!"));
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 0) << "the bottle counts when it is used";
  EXPECT_FALSE(t.find("Canvas/Panel/Card/MakeOffer")->activeSelf());
  EXPECT_TRUE(t.find("Canvas/Panel/CloseFinished")->activeSelf());
  EXPECT_FALSE(t.find("Canvas/Panel/Card/Blender/BlenderImage")->get<kd::BoxCollider2D>()->enabled());
  EXPECT_TRUE(t.closeInteractable());
}

TEST(MagicPotionMaker, APaidVideoMakesThePotionEntryByEntry) {
  PotionWorld t;
  t.openPanel();
  t.dragOntoBlender(t.entry(0)->potionIndex);
  t.steps(120);
  ASSERT_TRUE(t.entry(0)->potionUsed);
  t.game->VideoWatchedRewardPlayer();
  // Nothing is being poured, so the maker starts at once and its button goes away at once.
  EXPECT_FALSE(t.find("Canvas/Panel/Card/MakeOffer/Holder/VideoButton")->activeSelf());
  EXPECT_TRUE(t.game->makingPotionAutomatically);
  EXPECT_FALSE(t.closeInteractable());
  // Both potions are noted before the maker moves, so the checks below follow these two bottles
  // whatever happens to the board.
  const int second = t.entry(1)->potionIndex, third = t.entry(2)->potionIndex;
  t.steps(1);
  EXPECT_TRUE(t.bottleScript(second)->pouring) << "entry 0 is used: the maker starts with entry 1";
  EXPECT_FALSE(t.bottleScript(third)->pouring);
  // Entry 1 is poured before the maker's 2 s pause ends; entry 2 starts when it does.
  int stepsToThird = 1;
  for (; stepsToThird < 300 && !t.bottleScript(third)->pouring; ++stepsToThird) {
    // Checked at every step: once entry 1 has its tick, its bottle must have stopped, so two
    // bottles never pour together.
    if (t.entry(1)->potionUsed) {
      EXPECT_FALSE(t.bottleScript(second)->pouring);
    }
    t.steps(1);
  }
  EXPECT_TRUE(t.entry(1)->potionUsed);
  // The count began at 1 for the step already taken. 100 steps of 0.02 s make the 2 s pause, with
  // two frames of slack either way.
  EXPECT_NEAR(stepsToThird, 100, 2);
  t.steps(200);
  EXPECT_TRUE(t.entry(2)->potionUsed);
  EXPECT_TRUE(t.game->gameFinished);
  // Nothing poured twice: the board never restarted.
  EXPECT_FALSE(t.w.logged("WrongFruit"));
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(t.entry(k)->potionUsed);
}

// Paid during a pour or a restart, the maker waits for them to end; its button stays until then.
TEST(MagicPotionMaker, PaidDuringAPourOrARestartItIsNeverLost) {
  for (bool wrong : {false, true}) {
    PotionWorld t;
    t.openPanel();
    t.dragOntoBlender(wrong ? t.wrongPotion() : t.entry(0)->potionIndex);
    // The reward must arrive while a pour is running; otherwise the maker would start directly and
    // the waiting path would go untested.
    ASSERT_TRUE(t.game->pouringSequenceStarted);
    t.game->VideoWatchedRewardPlayer();
    EXPECT_TRUE(t.game->makerWaiting());
    EXPECT_TRUE(t.find("Canvas/Panel/Card/MakeOffer/Holder/VideoButton")->activeSelf());
    // 14 s is enough for the longer case: about 3.4 s for a wrong pour and its restart, then three
    // entries started 2 s apart.
    t.steps(700);
    EXPECT_FALSE(t.game->makerWaiting());
    EXPECT_TRUE(t.game->gameFinished) << (wrong ? "after a restart" : "after a pour");
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(t.entry(k)->potionUsed);
  }
}

// The host's answers: a paid video makes the potion; a declined one leaves no stale request, so
// a later unlock video unlocks what it was asked for and makes no potion.
TEST(MagicPotionMaker, TheVideoRewardGoesToTheRequestThatAskedForIt) {
  PotionWorld t;
  t.openPanel();
  auto* ads = t.w->createObject("AdsManager")->addComponent<AdsManager>();
  // An unlock request left over from before is planted here, so that the potion request has
  // something to forget.
  AdsManager::itemForUnlocking = t.find("Canvas/Popups/OtherPopup");
  t.game->WatchVideoForAutomaticalyCreatePotion();
  EXPECT_TRUE(GlobalVariables::watchingVideoForPotion);
  EXPECT_FALSE(AdsManager::itemForUnlocking) << "the potion request forgets an older unlock request";
  ads->ShowVideoReward(0);  // the host answered "Reward"
  EXPECT_FALSE(GlobalVariables::watchingVideoForPotion);
  EXPECT_TRUE(t.game->makingPotionAutomatically);
  // With no entry ticked yet, the pours start about 0, 2 and 4 s after the reward, so 8 s leaves
  // room for the last one.
  t.steps(400);
  EXPECT_TRUE(t.game->gameFinished);
}

// The video pays the game that asked for it: gone before the host answers, it is paid nothing
// and the manager says so.
TEST(MagicPotionMaker, AVideoPaidAfterItsGameIsGoneIsLoggedAndPaysNothing) {
  PotionWorld t;
  t.openPanel();
  auto* ads = t.w->createObject("AdsManager")->addComponent<AdsManager>();
  t.game->WatchVideoForAutomaticalyCreatePotion();
  t.game->gameObject().destroy();
  t.steps(1);
  t.w.clearLog();
  ads->ShowVideoReward(0);
  EXPECT_FALSE(GlobalVariables::watchingVideoForPotion);
  EXPECT_TRUE(t.w.logged("a potion video was paid but no potion game is live"));
}

TEST(MagicPotionMaker, ADeclinedVideoMakesNothing) {
  PotionWorld t;
  t.openPanel();
  t.w->createObject("AdsManager")->addComponent<AdsManager>();
  t.game->WatchVideoForAutomaticalyCreatePotion();
  t.steps(200);  // no answer, or "Cancel": no reward runs
  EXPECT_FALSE(t.game->makingPotionAutomatically);
  EXPECT_TRUE(t.find("Canvas/Panel/Card/MakeOffer/Holder/VideoButton")->activeSelf());
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(t.entry(k)->potionUsed);
}

TEST(MagicPotionPanel, ClosedEarlyItFreesTheRowAndShowsItsStateAgain) {
  PotionWorld t;
  t.openPanel();
  // The tool row is locked by hand; without this, finding it enabled after the close would prove
  // nothing.
  t.drag->setEnabled(false);
  t.dragOntoBlender(t.entry(2)->potionIndex);
  t.steps(120);
  const auto board = t.board();
  t.w.tap(t.screenOfObject(*t.find("Canvas/Panel/CloseButton")));
  t.steps(70);
  EXPECT_FALSE(t.panel->activeSelf());
  EXPECT_TRUE(t.drag->enabled()) << "the tool row moves again";
  EXPECT_TRUE(t.find("Canvas/Buttons")->activeSelf());
  t.openPanel();
  EXPECT_EQ(t.board(), board);
  EXPECT_TRUE(t.entry(2)->potionUsed);
  EXPECT_TRUE(t.animatorAt("Canvas/Panel/Card/Board/Mission2")->isInState("MissionPotionUsed"));
}

TEST(MagicPotionPanel, ContentIsCheckedAtLoad) {
  // A bare world is used because the scene has to be altered before it is loaded.
  kd::test::TestWorld w;
  Json j = scene();
  // The path reaches the manager by position: first object, last child, first component. A new
  // child at the end of the canvas would send the override elsewhere. One picture replaces the
  // full list of eight.
  j["objects"][0]["children"].back()["components"][0]["allPotions"] = {"potion_0.svg"};
  w.load(j);
  w->find("Canvas/Panel")->setActive(true);
  w.frame(0.02);
  auto* game = w->find("Canvas/Panel")->get<MagicPotionManager>();
  EXPECT_FALSE(game->contentOk());
  EXPECT_TRUE(w.logged("potion pictures"));
}

}  // namespace
}  // namespace potion_test

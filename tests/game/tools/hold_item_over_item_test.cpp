/*
 * Runs the hold-over tool in small scenes and checks how it chooses its targets, works them down
 * and reports the result. Set-up picks targets from the candidates into lists that share one
 * index; pressing and moving the pointer then brings the tool onto a spot, and physics steps use
 * up progressTimeByItem until itemsDone turns true. The last target drops the tool and raises the
 * level's quest count. Spots, pictures and rings are named by candidate number, which need not
 * equal the index in those lists. Unless a test sets other values, a step removes 0.1 of a work of
 * 1, so eleven steps cover the ten needed plus one to spare.
 */
#include "game/tools/hold_item_over_item.h"

#include <gtest/gtest.h>

#include <set>

#include "game/tools/tool_scene.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/image.h"

namespace tool_test {
namespace {

using kd::test::TestWorld;

// k is the candidate's number from the scene, not an index into targetItems, so translate through
// the target's name when several candidates are picked.
kd::Image* picture(ToolWorld& t, int k) { return t.find("Canvas/Patient/Spots/T" + std::to_string(k) + "/Picture")->get<kd::Image>(); }

// Tries many seeds and collects the counts that occur, so it proves both that no count falls
// outside the range and that each allowed one is reached.
TEST(HoldItemOverItemSetUp, ChoosesBetweenTheMinimumAndTheExclusiveMaximum) {
  struct Case {
    int min, max;
    std::set<size_t> expected;
  };
  // Minimum 2 and maximum 4 give 2 or 3, never 4. Equal bounds are the special case: read
  // strictly, 3 to 3 would leave no choice, yet it must give exactly 3.
  for (const Case& c : {Case{2, 4, {2, 3}}, Case{3, 3, {3}}}) {
    std::set<size_t> seen;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
      SCOPED_TRACE("min " + std::to_string(c.min) + " max " + std::to_string(c.max) + " seed " + std::to_string(seed));
      TestWorld::Options world;
      world.seed = seed;
      ToolWorld t({.candidates = 4, .hold = {{"targetItemsCountMin", c.min}, {"targetItemsCountMax", c.max}, {"fadeout", true}}}, world);
      HoldItemOverItem& h = *t.hold;
      const size_t n = h.targetItems.size();
      seen.insert(n);
      ASSERT_EQ(h.itemsDone, std::vector<bool>(n, false));
      // The tool's default work time is 1, copied once for each chosen target, so the targets are
      // worked down independently.
      ASSERT_EQ(h.progressTimeByItem, std::vector<float>(n, 1.0f));
      ASSERT_EQ(h.fadeoutImages.size(), n);
      ASSERT_EQ(h.indicatorImagesObjects.size(), n);
      // The remembered picks must match the targets in number; later code can replay them on other
      // lists, as the dependent tool's test in the chaining tests expects.
      ASSERT_EQ(h.pickIndices().size(), n);
      // The parallel lists stay parallel: each chosen target keeps its own picture and ring.
      for (size_t i = 0; i < n; ++i) {
        // An assertion rather than an expectation, since the lines below follow this reference.
        ASSERT_TRUE(h.targetItems[i]);
        EXPECT_EQ(h.fadeoutImages[i]->gameObject().parent(), h.targetItems[i].get());
        // A target named T2 must have Ring2 at its index. Comparing the digits catches lists that
        // have the right length but were shuffled separately.
        EXPECT_EQ(h.indicatorImagesObjects[i]->name(), "Ring" + h.targetItems[i]->name().substr(1));
        EXPECT_FALSE(h.indicatorImagesObjects[i]->activeSelf());
      }
      // The unchosen candidates and their pictures are gone from the patient.
      for (auto& unchosen : h.allTargetItems) EXPECT_FALSE(unchosen);
      for (auto& unchosen : h.allFadeoutImages) EXPECT_FALSE(unchosen);
      // Only the chosen spots remain as children, so the others were removed and not just hidden.
      EXPECT_EQ(t.find("Canvas/Patient/Spots")->childCount(), n);
    }
    // Fails if one of the allowed counts never turned up in the 24 seeds, so a generator that
    // always returns the minimum does not pass.
    EXPECT_EQ(seen, c.expected);
  }
}

// Two targets are asked for and only one candidate exists, which cannot be met without picking a
// spot twice.
TEST(HoldItemOverItemSetUp, TooFewCandidatesStopsTheSetUpWithAnError) {
  ToolWorld t({.candidates = 1, .hold = {{"targetItemsCountMin", 2}, {"targetItemsCountMax", 2}}});
  EXPECT_TRUE(t.w.logged("Canvas/Tools/Item1: allTargetItems has too few candidates"));
}

// Such a tool gets its spots from the prerequisite, so by itself it must neither pick nor remove a
// candidate; both are still on the patient.
TEST(HoldItemOverItemSetUp, AToolWithAPrerequisiteChoosesNothing) {
  ToolWorld t({.candidates = 2, .hold = {{"itemNeedsToBeDoneBeforeThisOne", true}}});
  EXPECT_TRUE(t.hold->targetItems.empty());
  EXPECT_EQ(t.find("Canvas/Patient/Spots")->childCount(), 2u);
}

// Presses and releases at the tool's home without moving, so everything seen here comes from the
// grab and the release and not from a target.
TEST(HoldItemOverItem, GrabShowsTheHintAndReleaseGivesWayToTheButtons) {
  for (bool sad : {false, true}) {
    SCOPED_TRACE(sad ? "sad tool" : "plain tool");
    ToolWorld t({.candidates = 2,
                 .hold = {{"thisItemMakesCharacterSad", sad},
                          {"targetItemsCountMin", 2},
                          {"targetItemsCountMax", 2},
                          {"swapItemGraphics", true},
                          {"activeItemGraphicsHolder", "Canvas/Tools/Item1/Look"},
                          {"inactiveItemGraphicsHoler", "Canvas/Tools/Item1/Rest"}}});
    kd::Animator* patient = t.animatorAt("Canvas/Patient");
    kd::GameObject* spots = t.find("Canvas/Patient/Spots");
    // Moves the group to the back first. Otherwise it might already be the last sibling, and the
    // check that grabbing brings it to the front would prove nothing.
    spots->setAsFirstSibling();
    EXPECT_FALSE(t.find("Canvas/Tools/Item1/Look")->activeSelf()) << "resting look at start";
    EXPECT_TRUE(t.find("Canvas/Tools/Item1/Rest")->activeSelf());

    // A press on the resting tool is enough to grab it; the hint, the buttons, the rings and the
    // look all change at that moment.
    t.down(toolHome());
    EXPECT_TRUE(t.drag->isHoldingItem);
    EXPECT_TRUE(t.find("Canvas/Hint")->activeSelf());
    EXPECT_FALSE(t.find("Canvas/Buttons")->activeSelf());
    EXPECT_EQ(t.find("Canvas/Hint/Picture")->get<kd::Image>()->sprite.name, "tool_tweezers.svg");
    EXPECT_EQ(t.animatorAt("Canvas/Hint/Check/Icon")->currentStateName(), "CheckIconInvis");
    EXPECT_EQ(patient->currentStateName(), sad ? "CharacterSad" : "CharacterIdle");
    EXPECT_TRUE(t.find("Canvas/Rings/Ring0")->activeSelf());
    EXPECT_TRUE(t.find("Canvas/Rings/Ring1")->activeSelf());
    EXPECT_EQ(spots->siblingIndex(), spots->parent()->childCount() - 1) << "the group of the first target draws on top";
    EXPECT_TRUE(t.find("Canvas/Tools/Item1/Look")->activeSelf());
    EXPECT_FALSE(t.find("Canvas/Tools/Item1/Rest")->activeSelf());

    // A face that neither the grab nor the release would choose. After the release it tells a
    // reset to idle apart from a face left alone.
    patient->play("CharacterHappy");
    t.up();
    EXPECT_FALSE(t.drag->isHoldingItem);
    EXPECT_TRUE(t.drag->returningToStartPosition);
    EXPECT_FALSE(t.find("Canvas/Hint")->activeSelf());
    EXPECT_TRUE(t.find("Canvas/Buttons")->activeSelf());
    EXPECT_FALSE(t.find("Canvas/Rings/Ring0")->activeSelf());
    EXPECT_EQ(patient->currentStateName(), sad ? "CharacterIdle" : "CharacterHappy") << "only a sad tool resets the face";
  }
}

// The tool is one that makes the character sad, so without the allItemsDone flag both the grab and
// the release would change the face.
TEST(HoldItemOverItem, AFullyTreatedPatientKeepsItsFace) {
  ToolWorld t({.hold = {{"thisItemMakesCharacterSad", true}}});
  LevelManager::allItemsDone = true;
  t.animatorAt("Canvas/Patient")->play("CharacterHappy");
  t.down(toolHome());
  t.up();
  EXPECT_EQ(t.animatorAt("Canvas/Patient")->currentStateName(), "CharacterHappy");
}

// The tool's object name alone switches this behaviour: both rounds use the same settings, so
// renaming such a tool in a scene changes what happens to its rings.
TEST(HoldItemOverItem, Item7KeepsTheRingsOfItsOpenTargetsOnRelease) {
  for (const char* name : {"Item7", "Item1"}) {
    SCOPED_TRACE(name);
    ToolWorld t({.toolName = name, .candidates = 2, .hold = {{"targetItemsCountMin", 2}, {"targetItemsCountMax", 2}}});
    // One finished and one open target separate the two rules: a finished target's ring stays off
    // for either name, and only the open one's depends on the name.
    t.hold->itemsDone[0] = true;
    t.down(toolHome());
    t.up();
    const bool item7 = std::string(name) == "Item7";
    EXPECT_FALSE(t.hold->indicatorImagesObjects[0]->activeSelf());
    EXPECT_EQ(t.hold->indicatorImagesObjects[1]->activeSelf(), item7);
  }
}

// Two targets are used so that completing the first can be seen without the drop and the report
// that follow the last one.
TEST(HoldItemOverItem, HoldingFadesThePictureDownToHalfThenCompletesTheTarget) {
  ToolWorld t({.candidates = 2,
               .hold = {{"targetItemsCountMin", 2}, {"targetItemsCountMax", 2}, {"fadeout", true},
                        {"playFinishedItemUsingParticle", true}}});
  HoldItemOverItem& h = *t.hold;
  // The picks are in random order, so the spot to visit is looked up from the first target's name;
  // from here on index 0 and spot k are the same target.
  const int k = h.targetItems[0]->name() == "T0" ? 0 : 1;
  kd::Image* pic = picture(t, k);
  t.grabOnto(k);  // enters the target; its work starts in the next step
  t.steps(1);
  EXPECT_EQ(h.activeSceneObject.get(), h.targetItems[0].get());
  EXPECT_EQ(h.targetItems[0]->siblingIndex(), 1u) << "the entered target draws above its siblings";
  // Speed 5 times a step of 0.02 s is 0.1, so the work falls from 1 to 0.9.
  EXPECT_NEAR(h.progressTimeByItem[0], 0.9f, 1e-4);
  EXPECT_NEAR(pic->color.a, 0.9f, 1e-4) << "alpha falls by speed x step / progressTime";
  t.steps(7);
  // After eight steps the work left is about 0.2, but the picture stopped earlier. From 0.5 it may
  // take one more step to 0.4, or rounding may leave it just under one half, so the range admits
  // both.
  EXPECT_GE(pic->color.a, 0.39f);
  EXPECT_LT(pic->color.a, 0.5f);
  const float floor = pic->color.a;
  // The ninth step still uses up work while the alpha stays put, and the target is not done yet.
  t.steps(1);
  EXPECT_EQ(pic->color.a, floor) << "fading stops below half";
  EXPECT_FALSE(h.itemsDone[0]);
  EXPECT_TRUE(h.indicatorImagesObjects[0]->activeSelf());
  // Empties the record of started sounds, so that the particle sound found below can only come
  // from the completion.
  t.sounds();
  // Steps ten and eleven. Ten tenths use up the work, and the extra step absorbs rounding in the
  // repeated subtraction.
  t.steps(2);
  ASSERT_TRUE(h.itemsDone[0]);
  // Completion hides the picture outright; the fade alone would have left it at a little under one
  // half.
  EXPECT_EQ(pic->color.a, 0.0f);
  EXPECT_FALSE(h.indicatorImagesObjects[0]->activeSelf());
  EXPECT_TRUE(h.indicatorImagesObjects[1]->activeSelf()) << "the other target is still open";
  EXPECT_TRUE(t.soundStarted("SmallParticle"));
  EXPECT_TRUE(t.drag->isHoldingItem) << "one open target left: the tool stays in the finger";
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 0);
}

// The scale falls by a tenth per step like the alpha does, but it stops below 0.3 instead of below
// one half, which explains the range 0.19 to 0.3 after nine steps.
TEST(HoldItemOverItem, ShrinkingStopsBelowAThirdAndCompletionResetsThePicture) {
  ToolWorld t({.hold = {{"scale", true}}});
  kd::GameObject& pic = picture(t, 0)->gameObject();
  t.grabOnto(0);
  t.steps(9);
  EXPECT_GE(pic.localScale().x, 0.19f);
  EXPECT_LT(pic.localScale().x, 0.3f);
  // Only the plane of the picture shrinks; depth is left at 1.
  EXPECT_EQ(pic.localScale().z, 1.0f);
  EXPECT_EQ(picture(t, 0)->color.a, 1.0f) << "shrinking alone does not fade";
  t.steps(2);
  ASSERT_TRUE(t.hold->itemsDone[0]);
  // The size goes back to full on completion, and the picture is hidden by its alpha instead, so
  // the same object could be shown again at its proper size.
  EXPECT_EQ(pic.localScale(), (kd::Vec3{1, 1, 1}));
  EXPECT_EQ(picture(t, 0)->color.a, 0.0f);
}

// Either direction is enough by itself: right and down together still counts, while left or down
// alone does not. A diagonal move of 0.1 px is too small to count.
TEST(HoldItemOverItem, RubbingCountsOnlyStepsWithTheFingerMovingRightOrUp) {
  struct Case {
    float dx, dy;
    bool works;
  };
  const Case cases[] = {{2, 0, true}, {0, 2, true}, {2, -2, true}, {0, 0, false},
                        {-2, 0, false}, {0, -2, false}, {0.1f, 0.1f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "move " << c.dx << ", " << c.dy);
    ToolWorld t({.hold = {{"rub", true}}});
    t.grabOnto(0);
    kd::Vec2 at = targetPixel(0);
    // Each position is measured from the spot's centre, so every move differs from the last by
    // exactly dx and dy. Five counting moves of one step take 0.5 off the work of 1.
    for (int i = 1; i <= 5; ++i) t.moveTo({at.x + c.dx * static_cast<float>(i), at.y + c.dy * static_cast<float>(i)});
    if (c.works)
      EXPECT_NEAR(t.hold->progressTimeByItem[0], 0.5f, 1e-4);
    else
      EXPECT_EQ(t.hold->progressTimeByItem[0], 1.0f);
  }
}

// How the frames of a stroke fall: the pointer moves every 1/60 s; a script runs one frame per
// move, a window runs one a few milliseconds after each motion event and another with no news
// until the next one (uneven, as a busy desktop gives them).
struct FrameTiming {
  const char* what;
  std::vector<double> splits;  // seconds of each frame after a move; they add up to 1/60 s
};

// Work done on target 0 by back-and-forth strokes of 30 px at 300 px/s (100 ms each way) with the
// given frame timing; the finger then rests for 0.2 s.
float rubWork(const FrameTiming& timing, int strokes) {
  // With a speed of 1 the work done equals the seconds of rubbing that were counted, and 10 s of
  // work is far more than the strokes can use up, so the target never completes during the
  // measurement.
  ToolWorld t({.hold = {{"rub", true}, {"progressTime", 10.0}, {"itemsProgressSpeed", 1.0}}});
  t.grabOnto(0);
  const kd::Vec2 at = targetPixel(0);
  // Six moves of 1/60 s make one stroke of 100 ms.
  constexpr int kMovesPerStroke = 6;
  for (int s = 0; s < strokes; ++s) {
    for (int m = 1; m <= kMovesPerStroke; ++m) {
      // Even strokes run from 0 to 30 and odd ones back. In stroke 1 the second move gives 30 x 4
      // / 6 = 20. Subtracting 15 below centres the stroke on the spot.
      const float along = 30.0f * static_cast<float>(s % 2 == 0 ? m : kMovesPerStroke - m) / kMovesPerStroke;
      // Feeds the pointer directly and leaves the frames to the next line, so that several frames
      // can follow one motion event.
      t.input().feedPointerMove(screenOf({at.x - 15 + along, at.y}));
      for (double seconds : timing.splits) t.w.frame(seconds);
    }
  }
  // The finger rests here, so work that kept running on after the last movement would be included
  // in the result.
  t.w.seconds(0.2, 0.005);
  return 10.0f - t.hold->progressTimeByItem[0];
}

// The one-frame-per-move run is the yardstick. The others split each 1/60 s differently, which
// must change neither which strokes count nor for how long.
TEST(HoldItemOverItem, ARubDoesTheSameWorkHoweverTheFramesFallBetweenPointerEvents) {
  const double frame = 1.0 / 60.0;
  const FrameTiming script{"one frame per move", {frame}};
  const FrameTiming timings[] = {
      {"window: a frame 5 ms after each move, one without news", {0.005, frame - 0.005}},
      {"window: uneven, three frames per move", {0.004, 0.009, frame - 0.013}},
      {"window: a long frame first", {0.013, frame - 0.013}},
  };
  // Six strokes, of which only the three to the right count. The tolerance of 0.021 is one physics
  // step of 0.02 s and a little for rounding.
  const float expected = rubWork(script, 6);
  // Three strokes to the right of 100 ms each: 15 steps of 0.02 s.
  EXPECT_NEAR(expected, 0.3f, 0.021f);
  for (const FrameTiming& timing : timings) {
    SCOPED_TRACE(timing.what);
    EXPECT_NEAR(rubWork(timing, 6), expected, 0.021f) << "at most one step apart";
  }
}

TEST(HoldItemOverItem, FramesWithoutPointerNewsCarryNoWorkOfTheirOwn) {
  // A finger held still, or moved only left, does nothing however the frames fall.
  ToolWorld t({.hold = {{"rub", true}, {"progressTime", 10.0}, {"itemsProgressSpeed", 1.0}}});
  t.grabOnto(0);
  t.w.frame(0.02);  // the step after the grab's own movement
  // Taken after the grab has settled, so the movement that brought the tool here is not held
  // against the frames below.
  const float start = t.hold->progressTimeByItem[0];
  // A hundred frames of 5 ms with no pointer event at all.
  t.w.seconds(0.5, 0.005);
  EXPECT_EQ(t.hold->progressTimeByItem[0], start) << "still";
  const kd::Vec2 at = targetPixel(0);
  for (int m = 1; m <= 6; ++m) {
    // 5 px per move, the same pace as the strokes in rubWork, so only the direction can be the
    // reason that no work is done.
    t.input().feedPointerMove(screenOf({at.x - 5.0f * static_cast<float>(m), at.y}));
    t.w.frame(0.005);
    t.w.frame(1.0 / 60.0 - 0.005);
  }
  EXPECT_EQ(t.hold->progressTimeByItem[0], start) << "leftward";
}

// Picture and ring start together but part at one half: the alpha stops there while the fill keeps
// following the work left.
TEST(HoldItemOverItem, TheRingWindsDownWithTheWorkLeftAfterThePictureHasStoppedFading) {
  // Work 1 at 5 per second: a tenth per step. The picture stops fading at one half; the ring
  // goes on showing the rest, for held and rubbed tools alike.
  for (bool rub : {false, true}) {
    SCOPED_TRACE(rub ? "rubbed" : "held");
    ToolWorld t({.hold = {{"rub", rub}, {"fadeout", true}}});
    t.grabOnto(0);
    const kd::Vec2 at = targetPixel(0);
    // Each call must advance the work by one step in either mode. Rubbing needs a growing k,
    // because repeating a position would count as a finger at rest.
    auto step = [&](int k) {
      if (rub)
        t.moveTo({at.x + 2.0f * static_cast<float>(k), at.y});
      else
        t.steps(1);
    };
    kd::Image* ring = t.find("Canvas/Rings/Ring0")->get<kd::Image>();
    // Declared outside the loop because the last step further down has to continue to the right of
    // where the loop stopped. The loop ends at about 0.2, after eight steps.
    int k = 0;
    while (t.hold->progressTimeByItem[0] > 0.25f) step(++k);
    EXPECT_LT(picture(t, 0)->color.a, 0.5f);
    EXPECT_GE(picture(t, 0)->color.a, 0.35f) << "fading has stopped";
    EXPECT_EQ(ring->imageType, kd::ImageType::Filled);
    EXPECT_EQ(ring->fillMethod, kd::FillMethod::Radial360);
    // The total work is 1, so the fraction shown by the ring and the time left are the same
    // number.
    EXPECT_NEAR(ring->fillAmount, t.hold->progressTimeByItem[0], 1e-4);
    const float before = ring->fillAmount;
    // Takes the work from about 0.2 to 0.1: the target is still open, so its ring is still in use
    // and can be compared.
    step(++k);
    EXPECT_LT(ring->fillAmount, before) << "still going down";
  }
}

// The scene has a single target, so finishing it finishes the tool. The drop has to happen without
// any release, since the finger stays down until later in the test.
TEST(HoldItemOverItem, TheLastTargetDropsTheToolAndReportsIt) {
  ToolWorld t;
  t.grabOnto(0);
  t.steps(11);
  ASSERT_TRUE(t.hold->CheckIfAllItemsAreFinished());
  EXPECT_FALSE(t.drag->isHoldingItem) << "dropped with the finger still down";
  EXPECT_TRUE(t.drag->returningToStartPosition);
  EXPECT_EQ(t.animatorAt("Canvas/Hint/Check/Icon")->currentStateName(), "CheckIconFinished");
  EXPECT_EQ(t.animatorAt("Canvas/Marker")->currentStateName(), "ItemDoneAnimation");
  EXPECT_EQ(t.level->phaseQuestsCompleted, (std::vector<int>{1, 0}));
  EXPECT_TRUE(t.soundStarted("BigParticle"));
  EXPECT_TRUE(t.find("Canvas/NextPhase")->activeSelf());
  EXPECT_FALSE(t.find("Canvas/Hint")->activeSelf());

  // It glides home under the finger and cannot be grabbed again.
  t.steps(30);
  // Compared exactly, so the glide has to end on the home position and not merely close to it.
  EXPECT_EQ(t.tool->localPosition(), (kd::Vec3{0, -500, 10}));
  t.up();
  t.down(toolHome());
  // Drags from home to the spot as a player would. The finished tool has to ignore both the press
  // and the move, and the count must stay at 1.
  t.moveTo(targetPixel(0));
  EXPECT_FALSE(t.drag->isHoldingItem);
  EXPECT_EQ(t.tool->localPosition(), (kd::Vec3{0, -500, 10}));
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 1);
}

// Every case reports one quest; what differs is where that leaves the current phase compared with
// its quota.
TEST(HoldItemOverItem, TheReportShowsTheNextPhaseButtonOnlyWhenAPhaseOtherThanTheLastIsDone) {
  struct Case {
    const char* what;
    Json quests, completed;
    int phase;
    bool bigParticle, nextButton;
  };
  // The sound needs the count to land exactly on the quota: 0 + 1 meets 1, 0 + 1 misses 2, and 1 +
  // 1 overshoots 1, which also stays silent. The button further needs a phase after the current
  // one, so phase 1 of two gets the sound alone.
  const Case cases[] = {
      {"phase done", {1, 1}, {0, 0}, 0, true, true},
      {"phase not done yet", {2, 1}, {0, 0}, 0, false, false},
      {"last phase done", {1, 1}, {1, 0}, 1, true, false},
      {"past the quota", {1, 1}, {1, 0}, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolWorld t({.phaseQuests = c.quests, .phaseQuestsCompleted = c.completed, .currentPhase = c.phase});
    t.grabOnto(0);
    t.steps(11);
    ASSERT_TRUE(t.hold->CheckIfAllItemsAreFinished());
    EXPECT_EQ(t.level->phaseQuestsCompleted[static_cast<size_t>(c.phase)], c.completed[static_cast<size_t>(c.phase)].get<int>() + 1);
    EXPECT_EQ(t.soundStarted("BigParticle"), c.bigParticle);
    EXPECT_EQ(t.find("Canvas/NextPhase")->activeSelf(), c.nextButton);
  }
}

// Checks both ends of a visit: the animation goes idle with the next step after leaving, while the
// sound fades and takes longer to stop.
TEST(HoldItemOverItem, LeavingATargetStopsItsSoundAndReturnsToIdle) {
  ToolWorld t({.hold = {{"soundNeedsToPlayWhenOnTarget", true}, {"soundName", "SpraySound"},
                        {"itemAnimatedWhenOverItem", true}, {"animationName", "Item1Active"}}});
  t.grabOnto(0);
  t.steps(3);
  EXPECT_EQ(t.animatorAt("Canvas/Tools/Item1")->currentStateName(), "Item1Active") << "entering plays the work state";
  EXPECT_TRUE(SoundManager::IsSoundPlaying("SpraySound"));
  // Three steps on the spot yield one entry, so the sound is not started anew on each step.
  EXPECT_EQ(t.sounds(), std::vector<std::string>{"SpraySound"}) << "started once while it plays";
  t.moveTo({0, -200});  // off the spot
  t.steps(1);
  EXPECT_EQ(t.animatorAt("Canvas/Tools/Item1")->currentStateName(), "Item1Idle");
  EXPECT_FALSE(t.hold->activeSceneObject);
  // Forty steps are 0.8 s, room for the fade to end before the sound is checked.
  t.steps(40);
  EXPECT_FALSE(SoundManager::IsSoundPlaying("SpraySound")) << "faded out and stopped";
  // Read after the tool has long left the spot; five more steps must not change it.
  const float left = t.hold->progressTimeByItem[0];
  t.steps(5);
  EXPECT_EQ(t.hold->progressTimeByItem[0], left) << "no work off the spot";
}

TEST(HoldItemOverItem, HidingTheTargetGraphicsDependsOnRubAndPrerequisite) {
  // As built: a rubbing tool without a prerequisite hides them, a plainly held one does not (the
  // prerequisite configurations are covered below).
  for (bool rub : {true, false}) {
    SCOPED_TRACE(rub ? "rub" : "hold");
    ToolWorld t({.hold = {{"rub", rub}, {"hideTargetGraphics", true}}});
    t.grabOnto(0);
    kd::Vec2 at = targetPixel(0);
    // The finger climbs one pixel per move while swaying sideways, so every move has an upward
    // part and counts as rubbing. The twelve moves cover the ten steps of work and stay close to
    // the centre.
    for (int i = 1; i <= 12; ++i) t.moveTo({at.x + (i % 2 ? 1.0f : -1.0f) * 2, at.y + static_cast<float>(i)});
    ASSERT_TRUE(t.hold->itemsDone[0]);
    EXPECT_EQ(t.find("Canvas/Patient/Spots/T0/AnimationHolder")->activeSelf(), !rub);
  }
}

// The dependent looks up its own spot among the prerequisite's targets and works only if that
// entry is done. Otherwise it makes the prerequisite blink as a pointer to what has to be used
// first.
TEST(HoldItemOverItem, ADependentToolWorksOnlyWhereItsPrerequisiteHasWorked) {
  ToolWorld t({.candidates = 1,
               .hold = {{"itemNeedsToBeDoneBeforeThisOne", true}, {"itemThatNeedToBeDone", "Canvas/Tools/Item2"},
                        {"hideTargetGraphics", true}},
               .secondTool = true});
  // Item1 depends on Item2; the spot is given to both the way the prerequisite's picks are shared.
  HoldItemOverItem& h = *t.hold;
  HoldItemOverItem& first = *t.find("Canvas/Tools/Item2")->get<HoldItemOverItem>();
  // A tool with a prerequisite picks nothing by itself, so its lists are filled in by hand. They
  // must keep equal lengths, one entry per target.
  h.targetItems = {t.find("Canvas/Patient/Spots/T0")};
  h.itemsDone = {false};
  h.progressTimeByItem = {1};
  // Both tools hold the very same spot, which is what lets the progress of one be matched to the
  // other.
  first.targetItems = h.targetItems;
  first.itemsDone = {false};
  t.grabOnto(0);
  t.steps(5);
  EXPECT_EQ(h.progressTimeByItem[0], 1.0f) << "no work where the prerequisite has not worked";
  EXPECT_EQ(t.animatorAt("Canvas/Tools/Item2")->currentStateName(), "ItemBlinking");
  t.moveTo({0, -200});
  t.steps(1);
  EXPECT_EQ(t.animatorAt("Canvas/Tools/Item2")->currentStateName(), "Item2Idle") << "leaving ends the blinking";

  // Flipped while the tool is away, so the return is a new entry onto the spot with the condition
  // now met. Eleven steps then finish it.
  first.itemsDone = {true};
  t.moveTo(targetPixel(0));
  t.steps(11);
  EXPECT_TRUE(h.itemsDone[0]);
  EXPECT_FALSE(t.find("Canvas/Patient/Spots/T0/AnimationHolder")->activeSelf()) << "held with a prerequisite: hidden";
}

// Finishing runs through two levels: each sub-item completes itself, and only the last one open
// makes the parent mark its spot and report to the level.
TEST(HoldItemOverItem, SubItemsCompleteTheSpotOfTheirParentOnceAllAreDone) {
  ToolWorld t;
  t.hold->activeSceneObject = t.hold->targetItems[0];  // the spot whose popup holds the sub-items
  // Each sub-item starts exactly on its nail, and the x of 5 or -5 keeps the pairs apart. A work
  // of 0.1 at speed 5 is used up by one step of 0.02 s.
  auto subItem = [](const char* name, float x) {
    return Json{{"name", name},
                {"position", {x, 5, 0}},
                {"components",
                 {{{"type", "BoxCollider2D"}, {"size", {1, 1}}},
                  {{"type", "ItemDragScript"}, {"draggingSpeed", 0}},  // held in place over its nail
                  {{"type", "HoldItemOverItem"},
                   {"subItem", true},
                   {"parentItem", "Canvas/Tools/Item1"},
                   {"allTargetItems", {std::string("Popup/Nails/") + name}},
                   {"progressTime", 0.1},
                   {"itemsProgressSpeed", 5},
                   {"tutorialObjectHolder", "Canvas/Hint"},
                   {"buttonsHolder", "Canvas/Buttons"},
                   {"tutorialImageHolder", "Canvas/Hint/Picture"},
                   {"tutorialCheckImageObjectHolder", "Canvas/Hint/Check"},
                   {"finishedUsingItemMarkHolder", std::string("Popup/Marks/") + name}}}}};
  };
  auto plain = [](const char* name, float x, Json components) {
    return Json{{"name", name}, {"position", {x, 5, 0}}, {"components", components}};
  };
  const Json box = {{{"type", "BoxCollider2D"}, {"size", {1, 1}}}};
  const Json marker = {animator("done_marker.json")};
  // Loaded as a separate root beside the canvas. The button pair starts with "Finish" switched
  // off, so its appearance shows that all sub-items are done.
  t.w.load(Json{{"name", "Popup"},
                {"children",
                 {{{"name", "SubItems"}, {"children", {subItem("Clippers", 5), subItem("File", -5)}}},
                  {{"name", "Nails"}, {"children", {plain("Clippers", 5, box), plain("File", -5, box)}}},
                  {{"name", "Button"}, {"children", {{{"name", "Close"}}, {{"name", "Finish"}, {"active", false}}}}},
                  {{"name", "Marks"}, {"children", {plain("Clippers", 0, marker), plain("File", 0, marker)}}}}}});
  auto tool = [&](const char* name) { return t.find(std::string("Popup/SubItems/") + name); };
  ASSERT_EQ(tool("Clippers")->get<HoldItemOverItem>()->targetItems.size(), 1u) << "sub-items set themselves up";
  // Lets the physics notice the overlaps while neither sub-item is held yet.
  t.steps(1);

  // The held state is set directly, as no pointer is involved; being on the nail is not enough for
  // a sub-item to work.
  tool("Clippers")->get<ItemDragScript>()->isHoldingItem = true;
  t.steps(3);
  EXPECT_TRUE(tool("Clippers")->get<HoldItemOverItem>()->CheckIfAllItemsAreFinished());
  EXPECT_EQ(t.animatorAt("Popup/Marks/Clippers")->currentStateName(), "ItemDoneAnimation");
  EXPECT_EQ(t.hold->itemsDone, std::vector<bool>{false}) << "the other sub-item is still open";
  EXPECT_FALSE(t.find("Popup/Button/Finish")->activeSelf());
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 0);

  // Drops the sounds recorded up to now, so the list compared below holds only what the second
  // sub-item sets off.
  t.sounds();
  tool("File")->get<ItemDragScript>()->isHoldingItem = true;
  t.steps(3);
  EXPECT_TRUE(t.find("Popup/Button/Finish")->activeSelf());
  EXPECT_EQ(t.hold->itemsDone, std::vector<bool>{true});
  EXPECT_EQ(t.animatorAt("Canvas/Marker")->currentStateName(), "ItemDoneAnimation");
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 1) << "the parent counts once";
  EXPECT_EQ(t.sounds(), (std::vector<std::string>{"BigParticle", "BigParticle"})) << "sub-items done, then the phase";

  // Shown again finished, a sub-item's marker jumps to its end state.
  kd::Animator* mark = t.animatorAt("Popup/Marks/Clippers");
  // Puts the marker back by hand, so the state found after the hide and show can only come from
  // the sub-item being enabled again.
  mark->play("ItemNotDone");
  t.find("Popup/SubItems")->setActive(false);
  t.find("Popup/SubItems")->setActive(true);
  EXPECT_EQ(mark->currentStateName(), "ItemDoneAnimation");
  // A normalized time of 1 or more is the end of the animation: the mark appears finished instead
  // of playing its entrance again.
  EXPECT_GE(mark->normalizedTime(), 1.0f);
  // Also when the marker itself comes back after the tool (its animator starts afresh).
  t.find("Popup")->setActive(false);
  t.find("Popup")->setActive(true);
  // Stands for a marker whose animator restarts after the tool has already been enabled, when the
  // jump made on enabling would be lost. The frame that follows has to apply it once more.
  mark->play("ItemNotDone");
  t.w.frame(0.02);
  EXPECT_EQ(mark->currentStateName(), "ItemDoneAnimation") << "by the time the frame is drawn";
}

}  // namespace
}  // namespace tool_test

/*
 * Drives a LevelManager inside a small TestWorld and checks what it changes around itself: phase
 * counts, which tools can be dragged, the clock, the next-phase button and the sounds started. The
 * level() helper loads a "Level" object from JSON and returns its controller; a test then sets
 * public fields or calls methods and reads the results from the scene, the audio record or the
 * static members. Objects that the settings name by path are loaded before the controller. Class
 * state outlives a world, so it is reset around each test.
 */
#include "game/level/level_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/audio/sound_manager.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/item_drag_script.h"
#include "platform/audio/audio_system.h"
#include "platform/core/content_error.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;
using Json = nlohmann::json;

class LevelManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LevelManager::ResetClassState();
    SoundManager::ResetClassState();
  }
  void TearDown() override {
    // The member w is destroyed only after TearDown returns, so the class state is cleared while
    // the world still exists.
    LevelManager::ResetClassState();
    SoundManager::ResetClassState();
  }
  // A level controller with the given settings on the object "Level".
  LevelManager& level(Json settings = Json::object()) {
    Json c = {{"type", "LevelManager"}};
    // A merge patch adds or overwrites single keys, drops a key whose value is null and replaces
    // arrays whole, so a patch with just nextPhaseButton leaves the type entry in place.
    c.merge_patch(settings);
    w.load(Json{{"name", "Level"}, {"components", {c}}});
    // The reference points into the world and is good only while that "Level" object lives.
    return *w->find("Level")->get<LevelManager>();
  }
  TestWorld w;
};

TEST_F(LevelManagerTest, CreationRegistersTheControllerAndClearsTheTreatedFlag) {
  // SetUp may already have left the flag false, so it is raised first; only then does the later
  // check show that creation cleared it.
  LevelManager::allItemsDone = true;
  LevelManager& l = level();
  EXPECT_EQ(LevelManager::levelManager.get(), &l);
  EXPECT_FALSE(LevelManager::allItemsDone);
  EXPECT_EQ(l.currentPhase, 0);
  l.gameObject().destroy();
  // A frame runs between the destroy and the check, so the handle is not required to read empty at
  // once.
  w.frame();
  EXPECT_FALSE(LevelManager::levelManager) << "reads empty once the level scene is gone";
}

TEST_F(LevelManagerTest, APhaseIsFinishedExactlyAtItsQuota) {
  struct Case {
    std::vector<int> quests, completed;
    int phase;
    bool finished;
  };
  // The count must equal the quota, not just reach it: 4 of 3 is as unfinished as 2 of 3. In the
  // last case a quota of 0 with nothing done counts as finished.
  const Case cases[] = {
      {{3, 3, 3, 1}, {3, 0, 0, 0}, 0, true},
      {{3, 3, 3, 1}, {2, 0, 0, 0}, 0, false},
      {{3, 3, 3, 1}, {4, 0, 0, 0}, 0, false},  // past the quota
      {{3, 3, 3, 1}, {3, 3, 3, 1}, 3, true},
      {{3, 0}, {3, 0}, 1, true},
  };
  LevelManager& l = level();
  for (const Case& c : cases) {
    l.phaseQuests = c.quests;
    l.phaseQuestsCompleted = c.completed;
    l.currentPhase = c.phase;
    EXPECT_EQ(l.CheckIfPhaseIsFinished(), c.finished) << "phase " << c.phase << " completed " << c.completed[static_cast<size_t>(c.phase)];
  }
  // The last case above left lists of two entries, so -1 and 2 are the nearest indexes outside the
  // valid 0 and 1. A longer case added at the end of the table would put 2 back in range.
  for (int phase : {-1, 2}) {
    l.currentPhase = phase;
    EXPECT_THROW(l.CheckIfPhaseIsFinished(), kd::ContentError);
    EXPECT_THROW(l.CountFinishedItem(), kd::ContentError);
  }
}

TEST_F(LevelManagerTest, MovementOfTheInnerAndOuterToolsIsSwitchedThroughTheirDragComponents) {
  w.load(R"({"objects": [
    {"name": "Row", "children": [
      {"name": "A", "components": [{"type": "ItemDragScript"}]},
      {"name": "B", "components": [{"type": "HoldItemOverItem"}]},
      {"name": "C", "components": [{"type": "ItemDragScript", "enabled": false}]}]},
    {"name": "Outer", "components": [{"type": "ItemDragScript"}]},
    {"name": "Loose", "components": [{"type": "HoldItemOverItem"}]}]})");
  LevelManager& l = level({{"innerItemsHolder", "Row"}, {"outerItems", {"Outer", "Loose"}}});
  auto drag = [&](const char* path) { return w->find(path)->get<ItemDragScript>()->enabled(); };
  auto other = [&](const char* path) { return w->find(path)->get<HoldItemOverItem>()->enabled(); };

  l.DeactivateInnerItemsMovement();
  EXPECT_FALSE(drag("Row/A"));
  EXPECT_FALSE(drag("Row/C"));
  EXPECT_TRUE(other("Row/B")) << "a child without a drag component is left alone";
  EXPECT_TRUE(drag("Outer"));
  // Activation does not restore an earlier state: C was disabled in the scene before the first
  // call and still ends up enabled.
  l.ActivateInnerItemsMovement();
  EXPECT_TRUE(drag("Row/A"));
  EXPECT_TRUE(drag("Row/C"));
  l.DeactivateOuterItemsMovement();
  EXPECT_FALSE(drag("Outer"));
  EXPECT_TRUE(other("Loose"));
  // The two groups are independent, so switching off the outer tools must not reach the inner ones
  // just switched on.
  EXPECT_TRUE(drag("Row/A"));
}

TEST_F(LevelManagerTest, TheClockShowsFor3Point9Seconds) {
  w.load(R"({"objects": [
    {"name": "SoundManager", "components": [{"type": "SoundManager", "smallClockSound": "./Clock"}],
     "children": [{"name": "Clock", "components": [{"type": "AudioSource", "clip": "SmallClockSound.ogg"}]}]},
    {"name": "ClockHolder", "active": false, "children": [
      {"name": "Icon", "components": [{"type": "Animator", "controller": "small_clock.json"}]}]}]})");
  LevelManager& l = level({{"clockAnimationHolder", "ClockHolder"}});
  w.frame(0.02);
  auto& audio = w->service<kd::AudioSystem>();
  // The mark is taken after a frame has run, so sounds started by loading are left out of the
  // comparison.
  size_t mark = audio.startedMark();
  l.PlayClockAnimation();
  EXPECT_EQ(audio.startedSince(mark), std::vector<std::string>{"SmallClockSound"});
  // No frame runs between the call and these checks: the holder is active and the icon is in its
  // state as soon as the call returns.
  kd::GameObject* holder = w->find("ClockHolder");
  EXPECT_TRUE(holder->activeSelf());
  EXPECT_EQ(w->find("ClockHolder/Icon")->get<kd::Animator>()->currentStateName(), "SmallClockActive");
  w.frames(194, 0.02);  // 3.88 s
  EXPECT_TRUE(holder->activeSelf());
  // In total 196 frames make 3.92 s. The switch-off is pinned to the window from 3.88 to 3.92 s
  // and not to frame 195, where the summed steps could round to either side of 3.9.
  w.frames(2, 0.02);
  EXPECT_FALSE(holder->activeSelf());
}

TEST_F(LevelManagerTest, TheFixtureSetUpPreparesTheListedTools) {
  w.load(R"({"objects": [
    {"name": "Spots", "children": [{"name": "T0"}, {"name": "T1"}]},
    {"name": "Marker"}, {"name": "Patient", "components": [{"type": "Animator", "controller": "patient0.json"}]},
    {"name": "Tool", "position": [3, 4, 0], "scale": [2, 2, 1], "components": [
      {"type": "HoldItemOverItem", "allTargetItems": ["Spots/T0", "Spots/T1"], "progressTime": 2},
      {"type": "ItemDragScript"}]}]})");
  Json setup = {{"type", "LevelFixtureSetup"}, {"tools", {"Tool"}}, {"markers", {"Marker"}}, {"patientAnimator", "Patient"}};
  w.load(Json{{"name", "Level"}, {"components", {{{"type", "LevelManager"}}, setup}}});
  auto* hold = w->find("Tool")->get<HoldItemOverItem>();
  auto* drag = w->find("Tool")->get<ItemDragScript>();
  // The tool lists two spots but ends up with one target, and its single progressTime of 2 becomes
  // a list with one entry.
  EXPECT_EQ(hold->targetItems.size(), 1u);
  EXPECT_EQ(hold->progressTimeByItem, std::vector<float>{2});
  EXPECT_EQ(hold->finishedUsingItemMarkHolder.get(), w->find("Marker"));
  // Both values come from the tool's transform, since its drag component names neither in the
  // JSON.
  EXPECT_EQ(drag->startPosition, (kd::Vec3{3, 4, 0}));
  EXPECT_EQ(drag->originalScale(), (kd::Vec3{2, 2, 1}));
  EXPECT_EQ(LevelManager::levelManager->characterAnimator.get(), w->find("Patient")->get<kd::Animator>());

  // Marker carries no hold-over component, so the bad entry is logged with the owner's name and
  // its index, and the load still completes.
  w.load(Json{{"name", "Level2"}, {"components", {{{"type", "LevelManager"}}, {{"type", "LevelFixtureSetup"}, {"tools", {"Marker"}}}}}});
  EXPECT_TRUE(w.logged("Level2: tools entry 0 is not a hold-over tool"));
}

}  // namespace

namespace {

TEST_F(LevelManagerTest, OnlyAFinishedPhaseBeforeTheLastShowsTheNextPhaseButton) {
  struct Case {
    int phase;
    // One report is added to this count. In phase 0, 2 becomes 3 and meets the quota, 1 becomes 2
    // and falls short, and 3 becomes 4 and overshoots. In phase 3, 0 becomes 1 and meets the quota
    // of 1, yet no button may appear.
    int completedBefore;
    bool buttonShown;
    std::vector<std::string> sounds;  // started by the report
  };
  // Quotas of a four-phase level; one more report is made in the given phase. A finished phase
  // gets its stinger, the last one (the patient healed) the bigger one.
  const Case cases[] = {{0, 2, true, {"BigParticle", "PhaseDoneStinger"}},
                        {0, 1, false, {}},
                        {0, 3, false, {}},
                        {2, 2, true, {"BigParticle", "PhaseDoneStinger"}},
                        {3, 0, false, {"BigParticle", "PatientHealedStinger"}}};
  w.load(R"({"name": "SoundManager", "components": [{"type": "SoundManager", "bigParticle": "./Big",
      "phaseDoneStinger": "./Phase", "patientHealedStinger": "./Healed"}], "children": [
    {"name": "Big", "components": [{"type": "AudioSource", "clip": "BigParticle.ogg"}]},
    {"name": "Phase", "components": [{"type": "AudioSource", "clip": "PhaseDoneStinger.ogg"}]},
    {"name": "Healed", "components": [{"type": "AudioSource", "clip": "PatientHealedStinger.ogg"}]}]})");
  auto& audio = w->service<kd::AudioSystem>();
  for (const Case& c : cases) {
    LevelManager::ResetClassState();
    w.load(Json{{"name", "Next"}, {"active", false}});
    LevelManager& l = level({{"nextPhaseButton", "Next"}});
    l.phaseQuests = {3, 3, 3, 1};
    l.phaseQuestsCompleted = {0, 0, 0, 0};
    l.currentPhase = c.phase;
    l.phaseQuestsCompleted[static_cast<size_t>(c.phase)] = c.completedBefore;
    // Both calls below fall after the mark, so the expected list covers the sounds of the two
    // together, in the order they start.
    size_t mark = audio.startedMark();
    l.CountFinishedItem();
    l.ShowNextPhaseButtonIfPhaseIsFinished();
    EXPECT_EQ(w->find("Next")->activeSelf(), c.buttonShown) << "phase " << c.phase << " after " << c.completedBefore;
    EXPECT_EQ(audio.startedSince(mark), c.sounds) << "phase " << c.phase << " after " << c.completedBefore;
    // Both objects go, and a frame runs, before the next round loads new ones under the same
    // names; otherwise its lookups could find the old ones.
    w->find("Next")->destroy();
    l.gameObject().destroy();
    w.frame();
  }
}

}  // namespace

/*
 * Checks how finished phases turn into animation: stars that fill, a party animator, the patient's
 * mood and the pulsing button for the next patient. The fixture defines small controllers, loads a
 * level with quotas of 2, 1 and 1, and attaches the figure's animator. Each test then writes
 * phaseQuestsCompleted directly, runs a frame and compares the current state names, so no tools or
 * quests are played. LevelManager's class state is reset around each test.
 */
#include "game/level/level_celebration.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/level/level_manager.h"
#include "platform/animation/animation_system.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;
using Json = nlohmann::json;

// Every state gets the same length, since the tests compare names and not timing.
Json states(std::initializer_list<const char*> names) {
  Json out = Json::object();
  for (const char* n : names) out[n] = {{"length", 0.5}};
  return out;
}

class LevelCelebrationTest : public ::testing::Test {
 protected:
  // The controllers are defined before the load because the scene's Animators refer to them by
  // name.
  void SetUp() override {
    LevelManager::ResetClassState();
    auto& animation = w->service<kd::AnimationSystem>();
    auto layer = [](const char* first, Json s) { return Json{{"defaultState", first}, {"states", s}}; };
    animation.defineController("star.json", {{"layers", {layer("StarEmpty", states({"StarEmpty", "StarFilled"}))}}});
    animation.defineController("party.json", {{"layers", {layer("Idle", states({"Idle", "PhaseFinished", "LevelFinished"}))}}});
    animation.defineController("button.json", {{"layers", {layer("Calm", states({"Calm", "Pulse"}))}}});
    // The figure has two layers that change independently: layer 0 holds the idle and happy
    // states, layer 1 one mood for each number of finished phases, from 0 to 3.
    animation.defineController("figure.json", {{"layers", {layer("CharacterIdle", states({"CharacterIdle", "CharacterHappy"})),
                                                            layer("Mood0", states({"Mood0", "Mood1", "Mood2", "Mood3"}))}}});
    // The order of the paths ties stars to phases: Star1 belongs to phase 0, Star3 to phase 2.
    Json stars = Json::array(), starPaths = Json::array();
    for (int k = 1; k <= 3; ++k) {
      stars.push_back({{"name", "Star" + std::to_string(k)}, {"components", {{{"type", "Animator"}, {"controller", "star.json"}}}}});
      starPaths.push_back("Level/Stars/Star" + std::to_string(k));
    }
    w.load(Json{{"name", "Level"},
                {"components", {{{"type", "LevelManager"}, {"phaseQuests", {2, 1, 1}}, {"phaseQuestsCompleted", {0, 0, 0}}}}},
                {"children",
                 {{{"name", "Stars"}, {"children", stars}},
                  {{"name", "Figure"}, {"components", {{{"type", "Animator"}, {"controller", "figure.json"}}}}},
                  {{"name", "Next"}, {"components", {{{"type", "Animator"}, {"controller", "button.json"}}}}},
                  {{"name", "Party"},
                   {"components",
                    {{{"type", "Animator"}, {"controller", "party.json"}},
                     {{"type", "LevelCelebration"}, {"phaseStars", starPaths}, {"celebrationAnimator", "Level/Party"}, {"nextPatientAnimator", "Level/Next"}}}}}}}});
    level = w->find("Level")->get<LevelManager>();
    // Nothing in the scene gives the level a figure, so it is attached by hand before the first
    // frame runs.
    level->characterAnimator = w->find("Level/Figure")->get<kd::Animator>();
    w.frame();
  }
  void TearDown() override { LevelManager::ResetClassState(); }

  std::string state(const char* path, int layer = 0) { return w->find(path)->get<kd::Animator>()->currentStateName(layer); }

  TestWorld w;
  LevelManager* level = nullptr;
};

TEST_F(LevelCelebrationTest, EachFinishedPhaseFillsItsStarForGoodAndTheLastOneCelebrates) {
  level->phaseQuestsCompleted = {1, 0, 0};
  w.frame();
  EXPECT_EQ(state("Level/Stars/Star1"), "StarEmpty") << "short of the quota";
  EXPECT_EQ(state("Level/Party"), "Idle");

  // Reaching the quota of 2 is what counts; the 1 of 2 above changed nothing.
  level->phaseQuestsCompleted = {2, 0, 0};
  w.frame();
  EXPECT_EQ(state("Level/Stars/Star1"), "StarFilled");
  EXPECT_EQ(state("Level/Stars/Star2"), "StarEmpty");
  EXPECT_EQ(state("Level/Party"), "PhaseFinished");
  EXPECT_EQ(state("Level/Figure", 1), "Mood1") << "the patient looks a little better";
  EXPECT_EQ(state("Level/Next"), "Calm");

  // Moving on (the counter of the next phase grows) or a counter past its quota keeps the star.
  level->phaseQuestsCompleted = {3, 1, 0};
  w.frame();
  EXPECT_EQ(state("Level/Stars/Star1"), "StarFilled");
  EXPECT_EQ(state("Level/Stars/Star2"), "StarFilled");
  // Two phases are complete, with 3 of 2 counting as finished, hence Mood2. The base layer stays
  // idle until the last phase is done.
  EXPECT_EQ(state("Level/Figure", 1), "Mood2");
  EXPECT_EQ(state("Level/Figure"), "CharacterIdle");

  level->phaseQuestsCompleted = {3, 1, 1};
  w.frame();
  EXPECT_EQ(state("Level/Stars/Star3"), "StarFilled");
  EXPECT_EQ(state("Level/Party"), "LevelFinished");
  EXPECT_EQ(state("Level/Next"), "Pulse");
  EXPECT_EQ(state("Level/Figure"), "CharacterHappy");
  EXPECT_EQ(state("Level/Figure", 1), "Mood3");
  EXPECT_TRUE(w->find("Level/Party")->get<LevelCelebration>()->levelFinished);

  // Nothing plays twice.
  w->find("Level/Party")->get<kd::Animator>()->play("Idle");
  // Idle was forced on the party by hand, so a celebration that started again in these frames
  // would show up as a different state.
  w.frames(3);
  EXPECT_EQ(state("Level/Party"), "Idle");
}

TEST_F(LevelCelebrationTest, MissingStarsAndAnimatorsAreSkipped) {
  auto* party = w->find("Level/Party")->get<LevelCelebration>();
  // Three phases now share a list of one star, so the second and third finish with no star to
  // fill.
  party->phaseStars.resize(1);
  party->nextPatientAnimator.reset();
  level->characterAnimator.reset();
  // All three phases finish in the same frame, and the party must still end up on the level's
  // celebration and not on a phase's.
  level->phaseQuestsCompleted = {2, 1, 1};
  w.frame();
  EXPECT_EQ(state("Level/Stars/Star1"), "StarFilled");
  EXPECT_EQ(state("Level/Party"), "LevelFinished");
  // The Animator is still in the scene; only the reference to it was cleared, so nothing tells it
  // to pulse.
  EXPECT_EQ(state("Level/Next"), "Calm");
  EXPECT_FALSE(w.logged("no state"));
}

}  // namespace

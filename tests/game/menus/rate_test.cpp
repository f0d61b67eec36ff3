/*
 * Builds a scene with a rating prompt from JSON, opens the prompt through the menu manager and
 * presses its stars or declines. The tests then read the result from the star objects, the menu
 * state and the settings file. Whether the user has answered is class state shared by all Rate
 * objects, so it is reset around each test. World time has to be stepped by hand before a delayed
 * close shows.
 */
#include "game/menus/rate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "game/menus/menu_manager.h"
#include "platform/storage/settings_store.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;

std::string promptJson() {
  std::string stars;
  // Each star is an inactive child of its own background, so a lit star is simply an active one.
  // litStars walks this same nesting, and the two must change together.
  for (int n = 1; n <= 5; ++n) {
    const std::string d = std::to_string(n);
    stars += (n > 1 ? "," : "") + std::string(R"({"name":"StarBG)") + d + R"(","children":[{"name":"Star)" + d +
             R"(","active":false,"components":[{"type":"Image"}]}]})";
  }
  return R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"},{"type":"MenuManager"}],"children":[
      {"name":"PopUps","children":[{"name":"PopUpRate","active":false,"components":[
      {"type":"Animator","controller":"Popup.json"},{"type":"Menu"},{"type":"Rate",
      "rateUrlAndroid":"https://play.example.com/store/apps/details?id=com.example.kiddoc"}],
      "children":[{"name":"AnimationHolder","children":[{"name":"Body","children":[{"name":"ContentHolder",
      "children":[{"name":"StarsHolder","children":[)" +
         stars + "]}]}]}]}]}]}]}]}";
}

class RateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Rate::ResetClassState();
    world = std::make_unique<TestWorld>();
    world->load(promptJson());
    world->frame();
    MenuManager::Find()->ShowPopUpMenu((*world)->findByName("PopUpRate", true));
    world->seconds(1.3);
    // The pointer belongs to the world and goes stale when SetUp builds the next one.
    rate = (*world)->findByName("PopUpRate")->get<Rate>();
  }
  void TearDown() override { Rate::ResetClassState(); }
  int litStars() {
    int lit = 0;
    for (int n = 1; n <= 5; ++n) {
      const std::string d = std::to_string(n);
      lit += (*world)->find("PopUpRate/AnimationHolder/Body/ContentHolder/StarsHolder/StarBG" + d + "/Star" + d)->activeSelf();
    }
    return lit;
  }
  bool promptOpen() { return (*world)->findByName("PopUpRate", true)->get<Menu>()->IsOpen(); }
  bool promptActive() { return (*world)->findByName("PopUpRate", true)->activeSelf(); }
  // What a killed process leaves behind: the settings file as it is on disk now.
  int storedOnDisk(const char* key) {
    std::ifstream in((*world)->settings().filePath());
    // With exceptions off, a broken or missing file gives a value that is no object, so it ends as
    // -1 like an absent key.
    auto json = nlohmann::json::parse(in, nullptr, false);
    return json.is_object() && json.contains(key) && json[key].is_number_integer() ? json[key].get<int>() : -1;
  }
  std::unique_ptr<TestWorld> world;
  Rate* rate = nullptr;
};

TEST_F(RateTest, TheStoreLinkIsBuiltFromTheQueryPart) {
  EXPECT_EQ(rate->rateURL, "market://details?id=com.example.kiddoc");
  // The part between the first and second question mark counts, and text without one gives no
  // value.
  EXPECT_EQ(Rate::QueryPart("a?b?c"), "b");
  EXPECT_EQ(Rate::QueryPart("no query"), std::nullopt);
}

TEST_F(RateTest, StarsLightThePromptClosesAndTheAnswerSurvivesAKill) {
  struct Case {
    int stars;
    int lit;
    bool closes;
  };
  // Zero and nine light nothing and leave the prompt open, yet still count as answered.
  for (const Case& c : {Case{3, 3, true}, Case{5, 5, true}, Case{1, 1, true}, Case{0, 0, false}, Case{9, 0, false}}) {
    SCOPED_TRACE(c.stars);
    TearDown();
    SetUp();
    rate->RateClicked(c.stars);
    EXPECT_EQ(Rate::alreadyRated, 1);
    EXPECT_EQ(storedOnDisk("alreadyRated"), 1) << "flushed at once";
    EXPECT_EQ(litStars(), c.lit);
    world->seconds(0.45);
    EXPECT_TRUE(promptOpen());
    // The checks at 0.45 s and 0.55 s enclose the moment the close begins.
    world->seconds(0.1);
    EXPECT_EQ(promptOpen(), !c.closes);
    world->seconds(0.6);
    EXPECT_FALSE(rate->isSequenceRunning("Rating"));
    world->seconds(0.7);
    EXPECT_EQ(promptActive(), !c.closes) << "closed 1.2 s after the close began";
  }
}

TEST_F(RateTest, ASecondStarPressChangesNothing) {
  rate->RateClicked(2);
  rate->RateClicked(5);
  EXPECT_EQ(litStars(), 2);
}

TEST_F(RateTest, DecliningClosesThePromptForGood) {
  rate->NoThanks();
  EXPECT_EQ(storedOnDisk("alreadyRated"), 1);
  EXPECT_EQ(litStars(), 0);
  EXPECT_FALSE(promptOpen());
  world->seconds(1.3);
  EXPECT_FALSE(promptActive());
}

TEST_F(RateTest, DisableRateSwitchesItsObjectOff) {
  world->clearLog();
  auto* o = world->load(R"({"name":"LeftOn","components":[{"type":"DisableRate"}]})");
  EXPECT_FALSE(o->activeSelf());
  EXPECT_TRUE(world->logged("关闭Rate"));
}

}  // namespace

/*
 * Drives the chest panel of the ad module through small JSON scenes and checks when it is shown,
 * hidden, filled by taps and opened. The fixture builds a manager with a portrait and a landscape
 * panel, and world time is stepped by hand so that cooldowns, delays and decay can be checked on
 * both sides of their limits. Tests that care about videos install a simulated host before loading
 * anything else, then count the requests it recorded. The manager instance is class-wide state, so
 * it is reset around each test and again whenever a test builds a fresh manager.
 */
#include "game/ads/ad_module_manager.h"

#include <gtest/gtest.h>

#include "game/ads/ad_empty.h"
#include "platform/camera/camera.h"
#include "platform/host/host_messages.h"
#include "platform/host/host_service.h"
#include "platform/host/simulated_host.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;
using ZELK::AdModule::AdModuleManager;
using ZELK::AdModule::ChestPanel;

// The component's "./Open"-style paths refer to the children listed in the same object, so a
// renamed child needs its path changed too. Both the panel and its tip start inactive, which lets
// a test read activeSelf as proof that the code under test showed them.
std::string panelJson(const char* name) {
  return std::string(R"({"name":")") + name + R"(","active":false,
    "components":[{"type":"ChestPanel","openChestButton":"./Open","okButton":"./Ok","progressBar":"./Bar",
                   "TipRewardPanel":"./Tip","chestAnim":"./Chest"}],
    "children":[{"name":"Open","components":[{"type":"Button"}]},{"name":"Ok","components":[{"type":"Button"}]},
      {"name":"Bar","components":[{"type":"Image","imageType":1,"fillAmount":0}]},
      {"name":"Chest","components":[{"type":"Animator"}]},
      {"name":"Tip","active":false,"children":[{"name":"RewardText","components":[{"type":"Text"}]}]}]})";
}

// The rules text is spliced in straight after the last field of the component, so it must be empty
// or begin with a comma, as in `,"showChestCD":5`. Anything else makes the JSON malformed.
std::string managerJson(const std::string& rules) {
  return R"({"name":"AdModuleManager","components":[{"type":"AdModuleManager","chestPanel_H":"./ChestPanel_H",
      "chestPanel_V":"./ChestPanel_V")" +
         rules + R"(}],"children":[)" + panelJson("ChestPanel_H") + "," + panelJson("ChestPanel_V") + "]}";
}

class ChestTest : public ::testing::Test {
 protected:
  void SetUp() override { AdModuleManager::ResetClassState(); }
  void TearDown() override { AdModuleManager::ResetClassState(); }
  // Manual mode leaves a video request waiting until the test calls answer. Ownership moves to the
  // host service, so the returned pointer is a borrowed one and must not be used after the world
  // is gone.
  kd::SimulatedHost* host(TestWorld& world) {
    kd::SimulatedHost::Config config;
    config.mode = kd::SimulatedHostMode::Manual;
    config.showAdPanel = false;
    auto made = std::make_unique<kd::SimulatedHost>(world.engine(), config);
    auto* raw = made.get();
    world->service<kd::HostService>().setBridge(std::move(made));
    return raw;
  }
  // The reset lets the manager loaded here become the instance even when the same test made one
  // before. The screen size is set ahead of the load, so these tests run in portrait at 720 by
  // 1280 and look at ChestPanel_V.
  AdModuleManager* make(TestWorld& world, const std::string& rules) {
    AdModuleManager::ResetClassState();
    world->service<kd::Camera>().setScreenSize(720, 1280);
    world.load(managerJson(rules));
    world.frame();
    return AdModuleManager::Instance();
  }
  // The ad bridge, asking the host for its videos.
  static void bridge(TestWorld& world) {
    world.load(R"({"name":"AdEmpty","components":[{"type":"AdEmpty","AdTag":true}]})");
    world.frame();
  }
  static bool shown(AdModuleManager* m, const char* name) { return m->gameObject().find(name)->activeSelf(); }
  // Both the method and the argument must match, so other calls recorded by the host do not
  // disturb the count.
  static size_t chestVideos(kd::SimulatedHost* h) {
    size_t n = 0;
    for (const auto& c : h->calls()) n += c.method == "ADShowReward" && c.argument == "宝箱激励";
    return n;
  }
  // Taps the panel `count` times, `gap` seconds apart in physics steps.
  static void tap(TestWorld& world, ChestPanel* panel, int count, double gap = 0.1) {
    // The gap also follows the last tap, so on return the panel has already been idle for that
    // long. Timing sums in the tests have to include it.
    for (int i = 0; i < count; ++i) {
      panel->openChestButton->click();
      world.seconds(gap, 0.02);
    }
  }
};

TEST_F(ChestTest, ShownOncePerInstallationWhenAskedSo) {
  TestWorld world;
  auto* m = make(world, R"(,"showChestOnlyOnce":true)");
  m->ShowChestPanel();
  EXPECT_TRUE(shown(m, "ChestPanel_V")) << "a portrait screen picks the portrait panel";
  EXPECT_EQ(world->settings().getInt("HasBeenShowChestPanel"), 1);
  m->currentChestPanel->ClosePanel();
  // The panel was closed first, so a visible panel here could come only from this second call.
  m->ShowChestPanel();
  EXPECT_FALSE(shown(m, "ChestPanel_V"));

  // The restart is expected to keep the stored settings while make resets the class state, which
  // leaves the stored mark as the reason for the refusal below.
  world.restart();
  m = make(world, R"(,"showChestOnlyOnce":true)");
  m->ShowChestPanel();
  EXPECT_FALSE(shown(m, "ChestPanel_V")) << "a second start does not show it again";
}

TEST_F(ChestTest, CoolDownRefusesUntilItRunsOutInPhysicsTime) {
  TestWorld world;
  auto* m = make(world, R"(,"showChestHaveCD":true,"showChestCD":5)");
  m->ShowChestPanel();
  ASSERT_TRUE(shown(m, "ChestPanel_V"));
  m->currentChestPanel->ClosePanel();
  // Stops just short of the 5 second cooldown; the further 0.2 seconds below bring the total to
  // 5.1, just past it.
  world.seconds(4.9, 0.02);
  m->ShowChestPanel();
  EXPECT_FALSE(shown(m, "ChestPanel_V"));
  world.seconds(0.2, 0.02);
  m->ShowChestPanel();
  EXPECT_TRUE(shown(m, "ChestPanel_V"));
}

TEST_F(ChestTest, DisabledAdsRefuseAndTheHostCanSwitchThem) {
  TestWorld world;
  auto* m = make(world, R"(,"activeByEnableAD":true)");
  auto& messages = world->service<kd::HostMessages>();
  // The host sends the flag as text. "False" here and "TRUE" further down show that its letter
  // case does not matter.
  messages.deliver("AdModuleManager", "SetEnableAD", "False");
  m->ShowChestPanel();
  EXPECT_FALSE(shown(m, "ChestPanel_V"));
  messages.deliver("AdModuleManager", "SetEnableAD", "TRUE");
  messages.deliver("AdModuleManager", "ShowChestPanel");
  EXPECT_TRUE(shown(m, "ChestPanel_V"));
}

TEST_F(ChestTest, LandscapeScreensGetTheLandscapePanelAndGameStartShowsAfterThreeSeconds) {
  TestWorld world;
  world->service<kd::Camera>().setScreenSize(1280, 720);
  // Loaded directly, since make would force a portrait screen. The checks at 2.9 and 3.1 seconds
  // bracket the three second delay.
  world.load(managerJson(R"(,"showChestOnGameStart":true)"));
  auto* m = AdModuleManager::Instance();
  world.seconds(2.9);
  EXPECT_FALSE(shown(m, "ChestPanel_H"));
  world.seconds(0.2);
  EXPECT_TRUE(shown(m, "ChestPanel_H"));
  EXPECT_FALSE(shown(m, "ChestPanel_V"));
}

TEST_F(ChestTest, TheGameStartChestComesOncePerInstallation) {
  TestWorld world;
  world->service<kd::Camera>().setScreenSize(720, 1280);
  const std::string rules = R"(,"showChestOnGameStart":true,"showChestOnlyOnce":true)";
  world.load(managerJson(rules));
  auto* m = AdModuleManager::Instance();
  world.seconds(3.1);
  EXPECT_TRUE(shown(m, "ChestPanel_V"));
  EXPECT_EQ(world->settings().getInt(AdModuleManager::kShownKey, 0), 1);

  // The next start of the same installation: the stored mark keeps it away.
  for (auto* manager : world->findAllComponents<AdModuleManager>(true)) manager->gameObject().destroy();
  world.frame();
  AdModuleManager::ResetClassState();
  world.load(managerJson(rules));
  m = AdModuleManager::Instance();
  // Waits longer than the 3.1 seconds that sufficed the first time, so an absent panel means
  // refusal and not merely a delay still running.
  world.seconds(3.5);
  EXPECT_FALSE(shown(m, "ChestPanel_V"));
}

TEST_F(ChestTest, HideMessagesReadPlainSecondsAndHideAtOnceOtherwise) {
  struct Case {
    const char* para;
    double hiddenAfter;  // 0: at once
  };
  // Only a plain number with a decimal point, above 0 and at most 3600, delays the hiding. Text, a
  // comma, NaN, negatives and larger values such as 3601 all hide at once.
  const Case cases[] = {{"2.5", 2.5}, {"0", 0}, {"abc", 0}, {"2,5", 0}, {"NaN", 0}, {"-1", 0}, {"3601", 0}, {"1e9", 0}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.para);
    TestWorld world;
    auto* m = make(world, "");
    m->ShowChestPanel();
    world->service<kd::HostMessages>().deliver("AdModuleManager", "HideChestPanel", c.para);
    if (c.hiddenAfter > 0) {
      world.seconds(c.hiddenAfter - 0.1);
      EXPECT_TRUE(shown(m, "ChestPanel_V"));
      world.seconds(0.2);
    } else {
      world.frame();
      world.frame();
    }
    EXPECT_FALSE(shown(m, "ChestPanel_V"));
  }
  // The upper limit is inclusive: 3600 is still read as seconds, while 3601 above is not.
  EXPECT_EQ(AdModuleManager::ParseHideSeconds("3600"), 3600.0);
  EXPECT_EQ(AdModuleManager::ParseHideSeconds("inf"), std::nullopt);
}

TEST_F(ChestTest, AGermanDeviceReadsTheHostsSecondsTheSameWay) {
  TestWorld::Options options;
  options.culture = "de-DE";
  for (const char* para : {"2.5", "2,5"}) {
    SCOPED_TRACE(para);
    TestWorld world(options);
    auto* m = make(world, "");
    m->ShowChestPanel();
    m->HideChestPanel(para);
    world.seconds(2.4);
    // At 2.4 seconds "2.5" still has 0.1 seconds to run, while "2,5" is no number even on a German
    // device and has hidden the panel already.
    EXPECT_EQ(shown(m, "ChestPanel_V"), std::string(para) == "2.5");
    world.seconds(0.2);
    EXPECT_FALSE(shown(m, "ChestPanel_V"));
  }
}

TEST_F(ChestTest, HideWithoutAPanelDoesNothing) {
  TestWorld world;
  auto* m = make(world, "");
  world.clearLog();
  m->HideChestPanel("1");
  world.seconds(1.5);
  EXPECT_FALSE(shown(m, "ChestPanel_V"));
  EXPECT_FALSE(m->currentChestPanel);
  EXPECT_TRUE(world.logged("without a chest panel"));
}

// Each tap adds 0.025 to the fill, so 40 taps reach 1.0 and 39 stop at 0.975. The 0.1 second gap
// is shorter than the 0.3 second pause before sinking, so nothing is lost between taps.
TEST_F(ChestTest, FortyTapsOpenTheChestWithoutAVideoAndThirtyNineNever) {
  for (int taps : {39, 40}) {
    SCOPED_TRACE(taps);
    TestWorld world;
    auto* h = host(world);
    auto* m = make(world, "");
    m->AddChestPanelReward(nullptr, "+100");
    m->ShowChestPanel();
    ChestPanel* panel = m->currentChestPanel.get();
    // No ad bridge is loaded in this world, so the panel has no ad tag and filling it asks for no
    // video.
    ASSERT_FALSE(panel->adTag);
    tap(world, panel, taps, 0.1);
    world.seconds(1.0, 0.02);
    EXPECT_EQ(panel->chestIsOpen, taps == 40);
    EXPECT_EQ(chestVideos(h), 0u);
    // The tip follows the opening with a delay, hence the extra half second before it is checked.
    world.seconds(0.5, 0.02);
    EXPECT_EQ(panel->TipRewardPanel->activeSelf(), taps == 40);
    if (taps == 40) {
      EXPECT_EQ(panel->TipRewardPanel->find("RewardText")->get<kd::Text>()->text, "+100");
      panel->okButton->click();
      EXPECT_FALSE(panel->gameObject().activeSelf());
      EXPECT_FALSE(panel->TipRewardPanel->activeSelf());
    }
  }
}

TEST_F(ChestTest, TappingDecaysOncePausedAndTheSpeedFollowsTheFill) {
  TestWorld world;
  auto* m = make(world, "");
  m->ShowChestPanel();
  ChestPanel* panel = m->currentChestPanel.get();
  tap(world, panel, 8, 0.05);
  const float target = panel->fillAmountTarget;
  EXPECT_NEAR(target, 0.2f, 1e-4);
  // With the 0.05 second gap after the last tap this makes 0.25 seconds idle, still inside the 0.3
  // second pause.
  world.seconds(0.2, 0.02);
  EXPECT_FLOAT_EQ(panel->fillAmountTarget, target) << "no sinking within 0.3 s of the last tap";
  world.seconds(2.0, 0.02);
  // By now 2.25 seconds have passed since the last tap, of which about 1.95 lie beyond the pause.
  // At 0.01 per second the fill sinks by roughly 0.0195, from 0.2 to about 0.18, and the tolerance
  // absorbs the difference from 1.9.
  EXPECT_NEAR(panel->fillAmountTarget, target - 0.01f * 1.9f, 2e-3);
  EXPECT_EQ(ChestPanel::ChestSpeedFor(0.1f), 1.0f);
  // Each threshold belongs to the faster step: exactly 0.25 already gives 1.5.
  EXPECT_EQ(ChestPanel::ChestSpeedFor(0.25f), 1.5f);
  EXPECT_EQ(ChestPanel::ChestSpeedFor(0.5f), 2.0f);
  EXPECT_EQ(ChestPanel::ChestSpeedFor(0.75f), 2.5f);
  EXPECT_EQ(panel->chestAnim->speed(), 1.0f);
}

TEST_F(ChestTest, ElevenQuickTapsAskForTheVideoOnceAndEvenAFailedVideoOpensTheChest) {
  TestWorld world;
  auto* h = host(world);
  bridge(world);
  auto* m = make(world, "");
  m->ShowChestPanel();
  ChestPanel* panel = m->currentChestPanel.get();
  ASSERT_TRUE(panel->adTag) << "taken from the bridge when the panel shows";
  // Eleven taps bring the fill to 0.275, far from full, so the opening later in this test comes
  // from the video's end and not from tapping.
  tap(world, panel, 11, 0.04);
  world.seconds(0.3, 0.02);
  EXPECT_EQ(chestVideos(h), 1u);
  EXPECT_TRUE(panel->rewardVideoPlayed);
  tap(world, panel, 2, 0.04);
  // Thirteen taps of 0.025 give 0.325. The pause before the last two slightly exceeds 0.3 seconds,
  // but the sinking possible in that time is well inside the tolerance.
  EXPECT_NEAR(panel->fillAmountTarget, 0.325f, 1e-3) << "taps before the video ends still count";
  EXPECT_EQ(chestVideos(h), 1u);
  EXPECT_FALSE(panel->chestIsOpen);
  ASSERT_TRUE(h->answer(false));
  world.seconds(1.0, 0.02);
  EXPECT_TRUE(panel->chestIsOpen);
  world.seconds(0.6, 0.02);
  EXPECT_TRUE(panel->TipRewardPanel->activeSelf());
}

TEST_F(ChestTest, WithAdsDisabledTheVideoIsNotAskedForAndThatIsLogged) {
  TestWorld world;
  auto* h = host(world);
  bridge(world);
  auto* m = make(world, "");
  m->SetEnableAD("false");
  m->ShowChestPanel();
  ChestPanel* panel = m->currentChestPanel.get();
  // Clearing the log here ties the message checked below to the taps and not to the earlier calls.
  world.clearLog();
  tap(world, panel, 12, 0.04);
  EXPECT_EQ(chestVideos(h), 0u);
  EXPECT_TRUE(world.logged("未启用广告 EnableAD:False"));
}

TEST_F(ChestTest, ASecondManagerStepsAside) {
  TestWorld world;
  auto* m = make(world, "");
  world.load(R"({"name":"Other","components":[{"type":"AdModuleManager"}]})");
  world.frame();
  EXPECT_EQ(AdModuleManager::Instance(), m);
  // Only the surplus component goes; the object named Other is still found in the world.
  EXPECT_EQ(world->findByName("Other")->get<AdModuleManager>(), nullptr);
}

}  // namespace

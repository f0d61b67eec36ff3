// Messages from the host come from outside the game: any object name, any text. Each changes
// only what its receiver on the ad bridge is for, and nothing crashes.
#include <gtest/gtest.h>

#include <string>

#include "ad_bridge_fixture.h"
#include "game/ads/ad_module_manager.h"
#include "game/state/global_variables.h"

namespace ads_test {
namespace {

using Mode = kd::SimulatedHostMode;

TEST_F(AdBridgeTest, HostileMessagesChangeOnlyWhatTheirReceiverIsFor) {
  start(Mode::Manual);
  const std::string huge(1 << 20, 'R');
  const std::string targets[] = {"AdEmpty", "GlobalVariables", "SoundManager", "NoSuchObject", "", huge};
  const std::string methods[] = {"ReceiveRewardFromAndroid", "SetAdTagToTrue", "SetEnableAD", "HideChestPanel",
                                 "ShowChestPanel"};
  const std::string arguments[] = {"",    huge,   "\xff\xfe\x80 not text", "42",      "NaN",      "-1",
                                   "1e309", "true", "reward",              "Reward ", "Reward\n", "Reward"};
  const auto locks = GlobalVariables::characterLocks;
  const auto unlockables = GlobalVariables::unlockables;

  for (const auto& target : targets) {
    for (const auto& method : methods) {
      for (const auto& argument : arguments) {
        SCOPED_TRACE(target.substr(0, 20) + "." + method + "(" + argument.substr(0, 20) + ")");
        // A video outstanding with its reward armed and the clock stopped; AdTag off to see it change.
        bridge->AdTag = true;
        bridge->ShowRewardPanel("", asker->Reward());
        bridge->AdTag = false;
        asker->paid = 0;
        ASSERT_EQ(timeScale(), 0);

        w->service<kd::HostMessages>().deliver(target, method, argument);

        const bool toBridge = target == "AdEmpty";
        const bool answer = toBridge && method == "ReceiveRewardFromAndroid";
        EXPECT_EQ(timeScale(), answer ? 1 : 0);
        EXPECT_EQ(asker->paid, answer && argument == "Reward" ? 1 : 0);
        EXPECT_EQ(bridge->VideosOutstanding(), answer ? 0 : 1);
        EXPECT_EQ(bridge->AdTag, toBridge && method == "SetAdTagToTrue");
        EXPECT_EQ(AdEmpty::Instance.get(), bridge);
        EXPECT_EQ(GlobalVariables::characterLocks, locks);
        EXPECT_EQ(GlobalVariables::unlockables, unlockables);

        // Back to no video outstanding for the next case.
        if (!answer) bridge->ReceiveRewardFromAndroid("fail");
        bridge->onReward = {};
      }
    }
  }
  w.frames(2);
  EXPECT_EQ(timeScale(), 1);
}

// A huge argument, object name or method name is quoted short in the log, never kept whole.
TEST_F(AdBridgeTest, HugeHostMessagesAreQuotedShortInTheLog) {
  start(Mode::Manual);
  const std::string huge = "2.5x" + std::string(1 << 20, '9');
  struct Case {
    std::string target, method, argument;
    const char* says;
  };
  const Case cases[] = {
      {"AdModuleManager", "HideChestPanel", huge, "HideChestPanel(\"2.5x999"},
      {huge, "HideChestPanel", "1", "for a missing object \"2.5x999"},
      {"AdEmpty", huge, "1", "Host message 2.5x999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    w.clearLog();
    ZELK::AdModule::AdModuleManager::Instance()->ShowChestPanel();
    w->service<kd::HostMessages>().deliver(c.target, c.method, c.argument);
    bool said = false;
    for (const std::string& text : logTexts()) {
      EXPECT_LE(text.size(), 1024u) << text.substr(0, 80);
      said = said || text.find(c.says) != std::string::npos;
    }
    EXPECT_TRUE(said);
  }
}

}  // namespace
}  // namespace ads_test

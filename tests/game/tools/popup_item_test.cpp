// Entries of item-choice popups: a free choice finishes the tool, a locked one is unlocked by a
// rewarded video and stays unlocked.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "choice_world.h"
#include "game/ads/ad_empty.h"
#include "game/ads/ads_manager.h"
#include "game/state/global_variables.h"
#include "platform/animation/animator.h"
#include "platform/host/host_service.h"
#include "platform/host/simulated_host.h"
#include "platform/storage/settings_store.h"

namespace tool_test {
namespace {

// A host that answers a video only when the test tells it to (and shows no ad panel of its own).
kd::SimulatedHost& answeredByHand(ChoiceWorld& c) {
  kd::SimulatedHost::Config config;
  config.mode = kd::SimulatedHostMode::Manual;
  config.showAdPanel = false;
  auto host = std::make_unique<kd::SimulatedHost>(c.w.engine(), config);
  kd::SimulatedHost& manual = *host;
  c.w->service<kd::HostService>().setBridge(std::move(host));
  return manual;
}

TEST(PopupItem, AFreeChoicePutsItsPictureOnTheSpotAndRunsTheWholeReport) {
  ChoiceWorld c;
  c.touchSpot();
  ASSERT_TRUE(c.popupOpen());
  EXPECT_TRUE(c.hold->itemsDone[0]);
  EXPECT_EQ(c.level->phaseQuestsCompleted[0], 0) << "the choice completes the tool, not the touch";
  c.w.seconds(1.3, 0.02);  // the popup has fully opened

  c.item("Free").PopupItemClicked();
  EXPECT_EQ(c.w->find("Canvas/Patient/Spots/T0/Picture")->get<kd::Image>()->sprite.name, "tool_tweezers.svg");
  EXPECT_EQ(c.w->find("Canvas/Patient/Spots/T0/AnimationHolder")->get<kd::Animator>()->currentStateName(), "T0Active");
  // The phase finishes here: counter, check icon, done marker and next-phase button.
  EXPECT_EQ(c.level->phaseQuestsCompleted[0], 1);
  EXPECT_EQ(c.w->find("Canvas/Hint/Check/Icon")->get<kd::Animator>()->currentStateName(), "CheckIconFinished");
  EXPECT_EQ(c.w->find("Canvas/Marker")->get<kd::Animator>()->currentStateName(), "ItemDoneAnimation");
  EXPECT_TRUE(c.w->find("Canvas/NextPhase")->activeSelf());
  c.w.seconds(2.0, 0.02);
  EXPECT_FALSE(c.popupOpen());
  EXPECT_EQ(c.level->phaseQuestsCompleted[0], 1) << "the target animation's wait finishes the tool again without counting";
  EXPECT_TRUE(c.tool->get<ItemDragScript>()->enabled());
}

TEST(PopupItem, AChoiceWithAWaitFinishesTheToolAfterIt) {
  ChoiceWorld c;
  c.touchSpot();
  c.w.seconds(1.3, 0.02);
  c.item("Waiting").PopupItemClicked();
  c.w.seconds(0.3, 0.02);
  EXPECT_FALSE(c.tool->get<ItemDragScript>()->enabled()) << "the row waits with the tool";
  c.w.seconds(2.0, 0.02);
  EXPECT_EQ(c.level->phaseQuestsCompleted[0], 1);
  EXPECT_TRUE(c.tool->get<ItemDragScript>()->enabled());
}

TEST(PopupItem, ALockedEntryIsUnlockedByAWatchedVideoAndStaysUnlockedAfterARestart) {
  kd::test::TestWorld w;
  {
    ChoiceWorld c(false, &w);
    c.touchSpot();
    EXPECT_TRUE(c.plasterShown("Locked"));
    EXPECT_FALSE(c.plasterShown("Free"));
    c.w.seconds(1.3, 0.02);
    GlobalVariables::watchingVideoForPotion = true;  // left over from a potion video that never paid
    c.item("Locked").PopupItemClicked();
    EXPECT_TRUE(w.logged("广告"));
    EXPECT_FALSE(GlobalVariables::watchingVideoForPotion);
    kd::GameObject* dialog = AdEmpty::Instance->RewardDialog();
    ASSERT_TRUE(dialog && dialog->activeSelf());
    AdEmpty::Instance->Btn_Yes();  // the bridge answers here at once: watched
    EXPECT_TRUE(w.logged("ShowVideoReward"));
    EXPECT_TRUE(w.logged("Video completed - Offer a reward to the player"));
    EXPECT_FALSE(c.item("Locked").locked);
    EXPECT_FALSE(c.plasterShown("Locked"));
    EXPECT_EQ(c.level->phaseQuestsCompleted[0], 1) << "the unlocked choice is applied at once";
    EXPECT_TRUE(GlobalVariables::IsItemUnlocked(2));
    // Written to disk at once, not only at the next pause or quit.
    std::ifstream file(w.dataDir() / "settings.json");
    const std::string onDisk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(onDisk.find(GlobalVariables::UnlockMarker(2)), std::string::npos) << onDisk;
  }
  // The unlock was on disk before the restart.
  w.restart();
  ChoiceWorld again(false, &w);
  again.touchSpot();
  EXPECT_FALSE(again.item("Locked").locked);
  EXPECT_FALSE(again.plasterShown("Locked"));
}

TEST(PopupItem, ADeclinedOrFailedVideoLeavesTheEntryLockedAndThePopupOpen) {
  for (const char* answer : {"declined", "fail"}) {
    SCOPED_TRACE(answer);
    ChoiceWorld c(std::string(answer) == "fail");
    kd::SimulatedHost::Config config;
    config.mode = kd::SimulatedHostMode::Fail;
    config.announceAdTag = false;
    c.w->service<kd::HostService>().setBridge(std::make_unique<kd::SimulatedHost>(c.w.engine(), config));
    c.touchSpot();
    c.w.seconds(1.3, 0.02);
    c.item("Locked").PopupItemClicked();
    if (std::string(answer) == "declined")
      AdEmpty::Instance->Btn_No();
    else
      AdEmpty::Instance->Btn_Yes();
    c.w.seconds(1.5, 0.02);
    EXPECT_TRUE(c.item("Locked").locked);
    EXPECT_TRUE(c.plasterShown("Locked"));
    EXPECT_TRUE(c.popupOpen());
    EXPECT_FALSE(GlobalVariables::IsItemUnlocked(2));
    EXPECT_EQ(c.w->time().timeScale, 1.0f);
  }
}

// A declined design is never paid by a later video that was asked for something else.
TEST(PopupItem, ADeclinedDesignIsNotUnlockedByALaterVideo) {
  struct Later {
    const char* what;
    void (*ask)(AdEmpty&);
  };
  const Later cases[] = {
      {"the chest's video", [](AdEmpty& a) { a.ADShowReward("宝箱激励"); }},
      {"the loop dialog's video", [](AdEmpty& a) { a.Btn_YesLoop(); }},
      {"the dialog-only form", [](AdEmpty& a) { a.ShowRewardPanel(std::string("观看广告增加金币")); }},
  };
  for (const Later& later : cases) {
    SCOPED_TRACE(later.what);
    ChoiceWorld c(true);
    kd::SimulatedHost& manual = answeredByHand(c);
    c.touchSpot();
    c.w.seconds(1.3, 0.02);
    c.item("Locked").PopupItemClicked();
    AdEmpty::Instance->Btn_No();
    c.w.seconds(0.5, 0.02);
    later.ask(*AdEmpty::Instance);
    ASSERT_TRUE(manual.answer(true));
    c.w.seconds(0.5, 0.02);
    EXPECT_TRUE(c.item("Locked").locked);
    EXPECT_TRUE(c.plasterShown("Locked"));
    EXPECT_FALSE(GlobalVariables::IsItemUnlocked(2));
    EXPECT_EQ(c.w->settings().getString("Unlockables"), "0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(c.level->phaseQuestsCompleted[0], 0) << "nothing applied";
    EXPECT_EQ(c.w->time().timeScale, 1.0f);
  }
}

// The video pays the entry that asked for it, even when another entry asks before the answer.
TEST(PopupItem, AVideoUnlocksTheEntryThatAskedForItWhenItStarted) {
  ChoiceWorld c(true);
  kd::SimulatedHost& manual = answeredByHand(c);
  c.touchSpot();
  c.w.seconds(1.3, 0.02);
  c.item("Locked").PopupItemClicked();
  AdEmpty::Instance->Btn_Yes();
  AdsManager::itemForUnlocking = c.w->find(std::string(kPopup) + "/Free");  // someone else asks meanwhile
  ASSERT_TRUE(manual.answer(true));
  EXPECT_FALSE(c.item("Locked").locked);
  EXPECT_TRUE(GlobalVariables::IsItemUnlocked(2));
}

}  // namespace
}  // namespace tool_test

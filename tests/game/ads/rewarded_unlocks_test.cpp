// Item-choice popups with entries locked behind a rewarded video, the video's reward, and the
// buttons unlocked by a video.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "../tools/tool_scene.h"
#include "game/ads/ad_button.h"
#include "game/ads/ad_empty.h"
#include "game/ads/ads_manager.h"
#include "game/ads/popup_item.h"
#include "game/state/global_variables.h"
#include "game/tools/target_item.h"
#include "platform/animation/animation_system.h"
#include "platform/host/host_service.h"
#include "platform/host/simulated_host.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"

namespace tool_test {
namespace {

constexpr const char* kPopup = "Canvas/Popups/Choice";

Json entry(const std::string& name, bool locked, int lockIndex, bool wait = false) {
  return {{"name", name},
          {"rect", rect(0, 0, 100, 100)},
          {"components",
           {{{"type", "PopupItem"},
             {"itemForThisPopup", "Canvas/Tools/Item1"},
             {"popupItemSprite", "tool_tweezers.svg"},
             {"locked", locked},
             {"lockIndex", lockIndex},
             {"needsWaitTime", wait},
             {"timeWait", 0.6},
             {"popup", kPopup}}}},
          {"children", {{{"name", "PlasterBGWatchVideo"}, {"rect", rect(0, 0, 100, 100)}, {"components", {image("hint_panel.svg")}}}}}};
}

// A choice tool (just-drag, popup, the chosen picture put on the spot) whose popup holds a free
// entry and a locked one (lock index 2); the boot objects bring the ad bridge and the manager.
Json choiceScene(bool adTag) {
  SceneOptions o;
  o.popups = {"Choice"};
  o.hold = {{"justDragToAppropriatePlace", true},
            {"opensPopup", true},
            {"itemPopup", kPopup},
            {"needSpriteSetAndAnimationPlay", true},
            {"waitTime", 0.5},
            {"allFadeoutImages", Json::array()}};
  Json s = scene(o);
  Json& canvas = s["objects"][0];
  Json& spot = canvas["children"][1]["children"][3]["children"][0];
  spot["components"].push_back({{"type", "TargetItem"}, {"imageHolderForAnimatedSprite", "Canvas/Patient/Spots/T0/Picture"}});
  spot["children"][1]["components"] = {animator("target_spot.json")};
  for (Json& child : canvas["children"])
    if (child["name"] == "Popups") child["children"][0]["children"] = {entry("Free", false, 0), entry("Locked", true, 2), entry("Waiting", false, 1, true)};
  Json boot = {{"prefab", "BootObjects"}};
  boot["set"] = {{"AdEmpty", {{"components", {{{"type", "AdEmpty"}, {"AdTag", adTag}}}}}}};
  s["objects"].push_back(boot);
  return s;
}

struct ChoiceWorld {
  explicit ChoiceWorld(bool adTag = false, kd::test::TestWorld* reuse = nullptr) : own(reuse ? nullptr : new kd::test::TestWorld), w(reuse ? *reuse : *own) {
    w->service<kd::AnimationSystem>().defineController(
        "target_spot.json", {{"layers", {{{"defaultState", "T0Idle"}, {"states", {{"T0Idle", {{"length", 0.5}}}, {"T0Active", {{"length", 0.5}}}}}}}}});
    w.load(choiceScene(adTag));
    w.frame(0.02);
    tool = w->find("Canvas/Tools/Item1");
    hold = tool->get<HoldItemOverItem>();
    level = LevelManager::levelManager.get();
  }
  PopupItem& item(const char* name) { return *w->find(std::string(kPopup) + "/" + name)->get<PopupItem>(); }
  bool plasterShown(const char* name) {
    return w->find(std::string(kPopup) + "/" + name + "/PlasterBGWatchVideo")->get<kd::Image>()->enabled();
  }
  // The tool touches its spot: the choice popup opens.
  void touchSpot() {
    auto& input = w->service<kd::Input>();
    input.feedPointerDown(screenOf(toolHome()));
    w.frame(0.02);
    input.feedPointerMove(screenOf(targetPixel(0)));
    w.frame(0.02);
    w.frame(0.02);
    input.feedPointerUp(input.pointerPosition());
    w.frame(0.02);
  }
  bool popupOpen() { return w->find(kPopup)->activeInHierarchy(); }

  std::unique_ptr<kd::test::TestWorld> own;
  kd::test::TestWorld& w;
  kd::GameObject* tool = nullptr;
  HoldItemOverItem* hold = nullptr;
  LevelManager* level = nullptr;
};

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
    kd::SimulatedHost::Config config;
    config.mode = kd::SimulatedHostMode::Manual;
    config.showAdPanel = false;
    auto host = std::make_unique<kd::SimulatedHost>(c.w.engine(), config);
    kd::SimulatedHost& manual = *host;
    c.w->service<kd::HostService>().setBridge(std::move(host));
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
  kd::SimulatedHost::Config config;
  config.mode = kd::SimulatedHostMode::Manual;
  config.showAdPanel = false;
  auto host = std::make_unique<kd::SimulatedHost>(c.w.engine(), config);
  kd::SimulatedHost& manual = *host;
  c.w->service<kd::HostService>().setBridge(std::move(host));
  c.touchSpot();
  c.w.seconds(1.3, 0.02);
  c.item("Locked").PopupItemClicked();
  AdEmpty::Instance->Btn_Yes();
  AdsManager::itemForUnlocking = c.w->find(std::string(kPopup) + "/Free");  // someone else asks meanwhile
  ASSERT_TRUE(manual.answer(true));
  EXPECT_FALSE(c.item("Locked").locked);
  EXPECT_TRUE(GlobalVariables::IsItemUnlocked(2));
}

// Fault: a video reward without an entry to unlock says so and stops.
TEST(AdsManager, AVideoRewardWithoutAnEntryToUnlockIsLoggedAndPaysNothing) {
  ChoiceWorld c;
  AdsManager* ads = AdsManager::Instance();
  ASSERT_TRUE(ads);
  struct Case {
    const char* what;
    kd::GameObject* asking;
    const char* logged;
  };
  for (const Case& k : {Case{"empty", nullptr, "itemForUnlocking is empty"},
                        Case{"foreign", c.w->find("Canvas/Hint"), "itemForUnlocking is \"Canvas/Hint\", no PopupItem"}}) {
    SCOPED_TRACE(k.what);
    AdsManager::itemForUnlocking = k.asking;
    c.w.clearLog();
    ads->ShowVideoReward(0);
    EXPECT_TRUE(c.w.logged(k.logged));
    EXPECT_FALSE(c.w.logged("Video completed"));
  }
  // A potion video pays the potion, not a popup entry that asked earlier.
  AdsManager::itemForUnlocking = c.w->find(std::string(kPopup) + "/Locked");
  GlobalVariables::watchingVideoForPotion = true;
  ads->ShowVideoReward(0);
  EXPECT_FALSE(GlobalVariables::watchingVideoForPotion);
  EXPECT_TRUE(c.item("Locked").locked);
}

TEST(AdsManager, OneCopyLivesInTheBootObjectsAndASecondRemovesItself) {
  ChoiceWorld c;
  AdsManager* first = AdsManager::Instance();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->gameObject().name(), "AdsManager");
  EXPECT_TRUE(first->gameObject().persistent());
  c.w.load(R"({"name": "Spare", "components": [{"type": "AdsManager"}]})");
  c.w.frame(0.02);
  EXPECT_EQ(c.w->findAllComponents<AdsManager>(true).size(), 1u);
  EXPECT_EQ(AdsManager::Instance(), first);
}

TEST(ADButton, AWatchedVideoUnlocksTheButtonForGoodUnderAFixedKey) {
  struct Case {
    const char* type;
    const char* expectedKey;
  };
  for (const Case& k : {Case{"Guid", "ADButton:Menu/Offer"}, Case{"ParentName", "Menu"}, Case{"Input", "MyKey"}}) {
    SCOPED_TRACE(k.type);
    kd::test::TestWorld w;
    Json boot = {{"prefab", "BootObjects"}};
    w.load(Json{{"objects",
                 {boot,
                  {{"name", "Menu"},
                   {"children",
                    {{{"name", "Offer"},
                      {"components", {{{"type", "Button"}}, {{"type", "ADButton"}, {"adKeyType", k.type}, {"key", std::string(k.type) == "Input" ? "MyKey" : ""}}}}}}}}}}});
    w.frame(0.02);
    kd::GameObject* offer = w->find("Menu/Offer");
    ADButton* button = offer->get<ADButton>();
    EXPECT_EQ(button->key, k.expectedKey);
    button->UnlockRewardAD();
    AdEmpty::Instance->Btn_Yes();
    w.frame(0.02);
    EXPECT_TRUE(w.logged("解锁"));
    EXPECT_FALSE(offer->activeSelf());
    w.restart();
    w.load(Json{{"objects", {boot, {{"name", "Menu"}, {"children", {{{"name", "Offer"}, {"components", {{{"type", "Button"}}, {{"type", "ADButton"}, {"adKeyType", k.type}, {"key", std::string(k.type) == "Input" ? "MyKey" : ""}}}}}}}}}}});
    w.frame(0.02);
    EXPECT_FALSE(w->find("Menu/Offer")->activeSelf()) << "still unlocked after a restart";
  }
}

}  // namespace
}  // namespace tool_test

// The video's reward (the entries it unlocks are tested with the tools' choice popups), and the
// buttons unlocked by a video.
#include <gtest/gtest.h>

#include "../tools/choice_world.h"
#include "game/ads/ad_button.h"
#include "game/ads/ad_empty.h"
#include "game/ads/ads_manager.h"
#include "game/state/global_variables.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"

namespace tool_test {
namespace {

// Both cases leave ShowVideoReward without a PopupItem: a null object, and a real one that lacks
// the component. Each must log its own reason and stop before the "Video completed" line.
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
  // Both claims are set at once, the locked entry and the potion flag. The flag wins: it is
  // cleared by the payment, and the entry stays locked.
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
  // The spare copy is gone after this frame, and Instance() must still give the copy from the boot
  // objects.
  c.w.frame(0.02);
  EXPECT_EQ(c.w->findAllComponents<AdsManager>(true).size(), 1u);
  EXPECT_EQ(AdsManager::Instance(), first);
}

TEST(ADButton, AWatchedVideoUnlocksTheButtonForGoodUnderAFixedKey) {
  struct Case {
    const char* type;
    const char* expectedKey;
  };
  // The key is what the unlock is stored under. For Menu/Offer, "Guid" gives "ADButton:" plus the
  // object's path, "ParentName" gives the parent's name, and "Input" keeps the key written in the
  // scene.
  for (const Case& k : {Case{"Guid", "ADButton:Menu/Offer"}, Case{"ParentName", "Menu"}, Case{"Input", "MyKey"}}) {
    SCOPED_TRACE(k.type);
    kd::test::TestWorld w;
    // The boot objects come along because the unlock goes through AdEmpty::Instance.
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
    // The button asks for a video and Btn_Yes accepts the offer; the reward then hides the button
    // by the next frame.
    button->UnlockRewardAD();
    AdEmpty::Instance->Btn_Yes();
    w.frame(0.02);
    EXPECT_TRUE(w.logged("解锁"));
    EXPECT_FALSE(offer->activeSelf());
    // The same scene is loaded again after the restart, so the button can be hidden only if the
    // stored unlock is found under the same key.
    w.restart();
    w.load(Json{{"objects", {boot, {{"name", "Menu"}, {"children", {{{"name", "Offer"}, {"components", {{{"type", "Button"}}, {{"type", "ADButton"}, {"adKeyType", k.type}, {"key", std::string(k.type) == "Input" ? "MyKey" : ""}}}}}}}}}}});
    w.frame(0.02);
    EXPECT_FALSE(w->find("Menu/Offer")->activeSelf()) << "still unlocked after a restart";
  }
}

}  // namespace
}  // namespace tool_test

// The level's three item-choice popups: six designs each, the first two free and the other four
// locked behind a video in lock order, and a close button that leaves without a choice.
#include <gtest/gtest.h>

#include <string>

#include "game/level/level_manager.h"
#include "game/menus/menu_manager.h"
#include "game/tools/popup_item.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

namespace {

TEST(ChoicePopups, TheLevelsPopupsLockTheirLastFourDesignsInLockOrder) {
  LevelManager::ResetClassState();
  kd::test::TestWorld w;
  ASSERT_TRUE(w->service<kd::SceneManager>().loadNow("Level"));
  w.frame();
  auto* menu = w->find("Canvas")->get<MenuManager>();
  ASSERT_NE(menu, nullptr);
  struct Case {
    const char* name;
    kd::Handle<kd::GameObject> MenuManager::*field;
    int firstLock;
    const char* design;  // one picture for every entry, or the stem of the six entries' own
    bool numbered;
  };
  for (const Case& c : {Case{"PlastersPopup", &MenuManager::plastersPopup, 0, "cast_design_", true},
                        Case{"HammerPopup", &MenuManager::hammersPopup, 4, "choice_hammer_", true},
                        Case{"ThermometersPopup", &MenuManager::thermometersPopup, 8, "choice_thermometer_", true}}) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("Canvas/PopUps/") + c.name;
    kd::GameObject* popup = w->find(path);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ((menu->*c.field).get(), popup);
    ASSERT_TRUE(menu->ShowPopUpMenu(popup));
    w.frame();
    for (int k = 0; k < 6; ++k) {
      SCOPED_TRACE("entry " + std::to_string(k));
      const std::string entry = path + "/AnimationHolder/Body/Entries/Entry" + std::to_string(k);
      auto* item = w->find(entry)->get<PopupItem>();
      EXPECT_EQ(item->locked, k >= 2);
      if (k >= 2) {
        EXPECT_EQ(item->lockIndex, c.firstLock + k - 2);
      }
      EXPECT_EQ(item->popup.get(), popup);
      const std::string design = c.numbered ? c.design + std::to_string(k) + ".svg" : std::string(c.design);
      EXPECT_EQ(item->popupItemSprite.name, design);
      EXPECT_EQ(w->find(entry + "/Design")->get<kd::Image>()->sprite.name, design) << "the tile shows what goes on the tool";
      EXPECT_EQ(w->find(entry + "/PlasterBGWatchVideo")->get<kd::Image>()->enabled(), k >= 2) << "the badge shows on locked designs only";
      EXPECT_EQ(w->find(entry)->get<kd::Button>()->onClick.size(), 1u);
    }
    // The close button leaves without a choice, so the next popup can open.
    w->find(path + "/AnimationHolder/Body/CloseButton")->get<kd::Button>()->onClick.at(0).invoke();
    w.seconds(1.3);
    EXPECT_FALSE(popup->activeSelf());
  }
}

}  // namespace

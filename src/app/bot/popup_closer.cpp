#include "app/bot/popup_closer.h"

#include <array>

#include "game/ads/ad_module_manager.h"
#include "game/ads/chest_panel.h"
#include "game/menus/menu_manager.h"
#include "game/tools/click_item.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/popup_item.h"
#include "platform/ui/button.h"

namespace kd::app {
namespace {

// The buttons a child takes to get rid of a popup, most wanted first.
// Popups open in 1.2 s.
constexpr double kReadingTime = 1.3;
constexpr std::array<const char*, 4> kCloseButtons{"CloseButton", "NoThanksButton", "OkButton", "Button_No"};

GameObject* closeButtonOf(GameObject& popup) {
  const std::vector<Button*> buttons = popup.findAllInChildren<Button>();
  for (const char* name : kCloseButtons)
    for (Button* button : buttons)
      if (button->gameObject().name() == name && button->interactable) return &button->gameObject();
  return nullptr;
}

// A popup or panel that one of the level's tools opens: the bot plays it, it doesn't close it.
bool toolsBusiness(Engine& engine, const MenuManager& menus, const GameObject& popup) {
  if (!popup.findAllInChildren<PopupItem>().empty()) return true;
  for (const auto& panel : menus.miniGamePanels)
    if (panel.get() == &popup) return true;
  for (const auto* holder : {&menus.plastersPopup, &menus.hammersPopup, &menus.thermometersPopup, &menus.magicPotionPanel})
    if (holder->get() == &popup) return true;
  for (HoldItemOverItem* tool : engine.findAllComponents<HoldItemOverItem>(true))
    if (tool->itemPopup.get() == &popup || tool->itemPanel.get() == &popup) return true;
  for (ClickItem* tool : engine.findAllComponents<ClickItem>(true))
    if (tool->miniGamePanel.get() == &popup) return true;
  return false;
}

}  // namespace

// An open popup of the scene's menu manager ("Canvas/PopUps/...") that came up by itself. The
// rating prompt does not take the popup slot, so the popups are looked at, not the slot. Which
// popups there are changes only with the scene's objects, so they are listed again only then.
GameObject* PopupCloser::shellPopup(Engine& engine) {
  if (engine.hierarchyChanges() != menusListedAt_) {
    menusListedAt_ = engine.hierarchyChanges();
    menus_ = MenuManager::Find();
    popups_.clear();
    GameObject* holder = menus_ ? menus_->gameObject().find("PopUps") : nullptr;
    if (holder)
      for (Menu* menu : holder->findAllInChildren<Menu>())
        if (menu->gameObject().parent() == holder) popups_.emplace_back(menu);
  }
  MenuManager* menus = menus_.get();
  if (!menus) return nullptr;
  for (const auto& h : popups_) {
    Menu* menu = h.get();
    if (!menu || menu->destroyed() || !menu->IsOpen()) continue;
    if (!toolsBusiness(engine, *menus, menu->gameObject())) return &menu->gameObject();
  }
  return nullptr;
}

// The reward chest's panel while it is on screen. The chest's manager lives for the whole run, so
// the scene is searched for it again only after its objects changed, not at every frame.
GameObject* PopupCloser::chestPanel(Engine& engine) {
  if (!chests_ && engine.hierarchyChanges() != chestsSearchedAt_) {
    chestsSearchedAt_ = engine.hierarchyChanges();
    chests_ = engine.findComponent<ZELK::AdModule::AdModuleManager>();
  }
  auto* chests = chests_.get();
  if (!chests || chests->destroyed() || !chests->gameObject().activeInHierarchy()) return nullptr;
  for (const auto* panel : {&chests->chestPanel_V, &chests->chestPanel_H})
    if (*panel && (*panel)->gameObject().activeInHierarchy()) return &(*panel)->gameObject();
  return nullptr;
}

bool PopupCloser::closeOne(BotHands& hands) {
  GameObject* popup = chestPanel(hands.engine());
  if (!popup) popup = shellPopup(hands.engine());
  if (!popup) {
    seen_.reset();
    return false;
  }
  // A child reads a popup before closing it; its buttons answer once it has opened all the way.
  const uint64_t now = hands.engine().time().frameCount;
  if (seen_.get() != popup) {
    seen_ = popup;
    seenSince_ = now;
  }
  if (now - seenSince_ < static_cast<uint64_t>(BotHands::framesFor(kReadingTime))) return false;
  GameObject* close = closeButtonOf(*popup);
  if (!close) return false;
  closed_.push_back(popup->name() + " by " + close->name());
  hands.tap(*close);
  return true;
}

}  // namespace kd::app

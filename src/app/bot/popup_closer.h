#pragma once
// What a child does with a popup that comes up by itself (the reward chest a few seconds after the
// start, the rating prompt of a used installation, a message): closes it by its close button and
// goes on. The bot does the same between its own moves, never while its finger is down, and
// leaves alone everything it opened itself: item-choice popups, mini-game panels, the video dialog
// and the host's ad.
#include <cstdint>
#include <string>
#include <vector>

#include "app/bot/bot_hands.h"
#include "game/ads/ad_module_manager.h"
#include "game/menus/menu.h"
#include "game/menus/menu_manager.h"

namespace kd::app {

class PopupCloser {
 public:
  // Closes one popup that came up by itself, if one is fully open; true when it tapped a button.
  bool closeOne(BotHands& hands);
  // What was closed, in order ("PopUpRate by NoThanksButton").
  const std::vector<std::string>& closed() const { return closed_; }

 private:
  GameObject* chestPanel(Engine& engine);
  GameObject* shellPopup(Engine& engine);
  std::vector<std::string> closed_;
  Handle<ZELK::AdModule::AdModuleManager> chests_;
  std::uint64_t chestsSearchedAt_ = 0;  // the engine's hierarchy change count at the last search
  Handle<MenuManager> menus_;
  std::vector<Handle<Menu>> popups_;
  std::uint64_t menusListedAt_ = 0;
  Handle<GameObject> seen_;  // the popup on screen, since frame seenSince_
  uint64_t seenSince_ = 0;
};

}  // namespace kd::app

#pragma once
// What the bot does when a tool opens something on top of the level: an item-choice popup (it
// picks an entry; a locked one is paid for with a rewarded video, confirmed in the ad bridge's
// dialog and answered "reward" by the simulated host) or a mini-game panel (played by the routine
// registered for the panel's game component, keyed by that component's type name).
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "app/bot/bot_hands.h"

namespace kd::app {

// What the bot did that the stored settings must show at the end.
struct BotNotes {
  std::set<int> unlockedByVideo;  // lock indices of popup entries unlocked with a video
};

struct OpenedPlay {
  bool ok = false;
  std::string why;
  bool noRoutine = false;  // a mini-game the bot has no play routine for yet
};

// The item-choice popup on screen, or empty.
Handle<GameObject> openChoicePopup();
// Picks an entry of the popup (the first locked one not unlocked yet, else the first entry) and
// waits until the popup has closed.
OpenedPlay playChoicePopup(BotHands& hands, const Handle<GameObject>& popup, BotNotes& notes);

// A mini-game panel's play routine: plays until the panel reports its game completed.
using PanelRoutine = std::function<OpenedPlay(BotHands& hands, GameObject& panel)>;
// Registers the routine for panels carrying a component of this type (done once at start-up by
// the routine's own file).
bool registerPanelRoutine(std::string_view componentType, PanelRoutine routine);
// The open mini-game panel of `tool` (its item panel or one of the menu manager's mini-game
// panels), or empty.
Handle<GameObject> openPanel(const GameObject* tool);
OpenedPlay playPanel(BotHands& hands, const Handle<GameObject>& panel);

}  // namespace kd::app

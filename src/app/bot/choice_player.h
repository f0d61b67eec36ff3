#pragma once
// What the bot does when a tool opens something on top of the level: an item-choice popup (it
// picks an entry; a locked one is paid for with a rewarded video, confirmed in the ad bridge's
// dialog and answered "reward" by the simulated host) or a mini-game panel (played by the routine
// registered for the panel's game component, keyed by that component's type name).
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/bot/bot_hands.h"

namespace kd::app {

// What the bot did that the stored settings must show at the end.
struct BotNotes {
  std::set<int> unlockedByVideo;  // lock indices of popup entries unlocked with a video
  // Each popup where the video failed and a free design was taken instead ("Popup: Entry2's video
  // failed, took Entry1").
  std::vector<std::string> freeAfterFailedVideo;
  // Panels being played right now, outermost first: a panel is never played again from within
  // its own play.
  std::vector<Handle<GameObject>> panelsInPlay;
  // Videos the bot answered itself for a host that answers nothing (--host manual).
  int videosAnsweredByBot = 0;
};

struct OpenedPlay {
  bool ok = false;
  std::string why;
  bool noRoutine = false;  // a mini-game the bot has no play routine for yet
};

// The item-choice popup on screen, or empty.
Handle<GameObject> openChoicePopup();
// Picks an entry of the popup (the first locked one not unlocked yet, else the first free one)
// and waits until the popup has closed. When the locked one's video fails, a free one is taken.
OpenedPlay playChoicePopup(BotHands& hands, const Handle<GameObject>& popup, BotNotes& notes);

// A mini-game panel's play routine: plays until the panel reports its game completed.
using PanelRoutine = std::function<OpenedPlay(BotHands& hands, GameObject& panel)>;
// Registers the routine for panels carrying a component of this type (done once at start-up by
// the routine's own file).
bool registerPanelRoutine(std::string_view componentType, PanelRoutine routine);
// The open mini-game panel of `tool` (its item panel or one of the menu manager's mini-game
// panels), or empty. Never the panel the tool itself sits on: a sub-item tool is played inside
// its panel, and taking that panel for one it opened would play the panel again from within.
Handle<GameObject> openPanel(const GameObject* tool);
// One of the menu manager's mini-game panels left open by another tool, never the one `tool`
// sits on; or empty.
Handle<GameObject> panelLeftOpen(const GameObject& tool);
// Plays the panel by its game component's routine; a panel whose game is its own sub-item tools
// (they treat the panel's picture) has them played like row tools (tool_player.h).
OpenedPlay playPanel(BotHands& hands, const Handle<GameObject>& panel, BotNotes& notes);
// Once a panel's game reports done its finish (or close) button comes back; taps it and waits
// until the panel is hidden. `game` names the game in the failure text.
OpenedPlay closeFinishedPanel(BotHands& hands, const Handle<GameObject>& panel, const std::string& game);

}  // namespace kd::app

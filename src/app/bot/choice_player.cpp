#include "app/bot/choice_player.h"

#include <map>
#include <vector>

#include "app/bot/tool_player.h"
#include "game/ads/ad_empty.h"
#include "game/menus/menu_manager.h"
#include "game/minigames/mini_game_panel_close.h"
#include "game/state/global_variables.h"
#include "game/tools/click_item.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/popup_item.h"
#include "platform/host/host_service.h"
#include "platform/host/simulated_host.h"
#include "platform/ui/button.h"

namespace kd::app {
namespace {

// The table is built on first use, so another file may register a routine during static
// initialisation, whatever order the files are initialised in.
std::map<std::string, PanelRoutine, std::less<>>& panelRoutines() {
  static std::map<std::string, PanelRoutine, std::less<>> routines;
  return routines;
}

bool timeRuns(BotHands& hands) { return hands.engine().time().timeScale > 0; }

// The ad bridge's confirmation dialog, when it is on screen.
GameObject* rewardDialogYes() {
  AdEmpty* bridge = AdEmpty::Instance.get();
  GameObject* dialog = bridge ? bridge->gameObject().findInSubtree("RewardDialog") : nullptr;
  if (!dialog || !dialog->activeInHierarchy()) return nullptr;
  GameObject* yes = dialog->findInSubtree("Button_Yes");
  return yes && yes->activeInHierarchy() ? yes : nullptr;
}

// The bridge's friendly line after a failed video, when it is on screen: a child reads it and
// presses OK.
GameObject* videoFailedOk() {
  AdEmpty* bridge = AdEmpty::Instance.get();
  GameObject* dialog = bridge ? bridge->gameObject().find(AdEmpty::kVideoFailedPath) : nullptr;
  if (!dialog || !dialog->activeInHierarchy()) return nullptr;
  GameObject* ok = dialog->findInSubtree("Button_Ok");
  return ok && ok->activeInHierarchy() ? ok : nullptr;
}

// The level's own notice over a design popup that the video was not there, when it is on screen.
GameObject* videoNotAvailableClose() {
  MenuManager* menus = MenuManager::Find();
  GameObject* notice = menus ? menus->gameObject().find("PopUps/VideoNotAvailable") : nullptr;
  if (!notice || !notice->activeInHierarchy()) return nullptr;
  GameObject* close = notice->findInSubtree("CloseButton");
  return close && close->activeInHierarchy() ? close : nullptr;
}

}  // namespace

Handle<GameObject> openChoicePopup() {
  MenuManager* menus = MenuManager::Find();
  if (!menus || !menus->popupOpened || !menus->currentPopUpMenu) return {};
  GameObject& popup = menus->currentPopUpMenu->gameObject();
  // A popup without PopupItem entries is not a choice; openPanelOfTool takes such a popup for a
  // mini-game panel instead.
  if (!popup.activeInHierarchy() || popup.findAllInChildren<PopupItem>().empty()) return {};
  return Handle<GameObject>(&popup);
}

namespace {

bool freeEntry(const PopupItem& entry) {
  // The `locked` flag alone does not rule an entry out: one whose lock index has been unlocked
  // earlier counts as free. Hidden entries are never offered.
  return (!entry.locked || GlobalVariables::IsItemUnlocked(entry.lockIndex)) && entry.gameObject().activeInHierarchy();
}

// The host has answered every video asked for and the clock runs again.
bool hostAnswered(BotHands& hands) {
  AdEmpty* bridge = AdEmpty::Instance.get();
  return timeRuns(hands) && (!bridge || bridge->VideosOutstanding() == 0);
}

// A host that answers nothing by itself (--host manual) is answered by the bot, as the one watching
// the ad would, a second later: every other video is watched to the end, the rest given up, so both the unlock and the free design taken after a failed video are played.
void answerVideoItself(BotHands& hands, BotNotes& notes) {
  SimulatedHost* host = hands.engine().service<HostService>().simulated();
  if (!host || host->config().mode != SimulatedHostMode::Manual) return;
  if (!hands.waitUntil([&] { return host->pendingAnswers() > 0; }, 1)) return;
  hands.wait(1);
  host->answer(notes.videosAnsweredByBot++ % 2 == 0);
}

}  // namespace

OpenedPlay playChoicePopup(BotHands& hands, const Handle<GameObject>& popup, BotNotes& notes) {
  MenuManager* menus = MenuManager::Find();
  Handle<MenuManager> menu(menus);
  // Entries answer once the popup has opened all the way.
  hands.waitUntil([&] { return !menu || menu->popupFullyOpened; }, 3);
  if (!popup) return {false, "the choice popup closed by itself"};
  std::vector<PopupItem*> entries = popup->findAllInChildren<PopupItem>();
  PopupItem* chosen = nullptr;
  for (PopupItem* entry : entries)
    if (entry->locked && !GlobalVariables::IsItemUnlocked(entry->lockIndex) && entry->gameObject().activeInHierarchy()) {
      chosen = entry;
      break;
    }
  const bool viaVideo = chosen != nullptr;
  if (!chosen)
    for (PopupItem* entry : entries)
      if (freeEntry(*entry)) {
        chosen = entry;
        break;
      }
  if (!chosen) return {false, "the choice popup " + popup->name() + " has no entry to choose"};
  const int lockIndex = chosen->lockIndex;
  std::string entryName = chosen->gameObject().name();
  hands.tap(chosen->gameObject());
  if (viaVideo) {
    GameObject* yes = nullptr;
    if (!hands.waitUntil([&] { return (yes = rewardDialogYes()) != nullptr; }, 3))
      return {false, "the locked entry " + entryName + " did not offer its video"};
    hands.tap(*yes);
    answerVideoItself(hands, notes);
    // The host plays the video and answers; the clock stands still meanwhile.
    const auto failureTold = [] { return videoNotAvailableClose() != nullptr || videoFailedOk() != nullptr; };
    hands.waitUntil([&] { return hostAnswered(hands) && (GlobalVariables::IsItemUnlocked(lockIndex) || failureTold()); }, 5);
    if (!GlobalVariables::IsItemUnlocked(lockIndex)) {
      if (!hands.waitUntil([&] { return hostAnswered(hands); }, 5))
        return {false, "the video for " + entryName + " did not unlock it, and the host never answered"};
      // The video failed: a child closes the line that says so (the scene's notice over the
      // popup, or the bridge's) and takes a free design.
      GameObject* close = nullptr;
      if (!hands.waitUntil([&] { return (close = videoNotAvailableClose()) != nullptr || (close = videoFailedOk()) != nullptr; }, 3))
        return {false, "the video for " + entryName + " failed without a word to the player"};
      // The scene's notice comes a frame after the bridge's line and takes it away; a child reads
      // it before closing it.
      hands.wait(1.0);
      if (GameObject* notice = videoNotAvailableClose()) close = notice;
      else if (GameObject* ok = videoFailedOk()) close = ok;
      hands.tap(*close);
      hands.waitUntil([&] { return videoNotAvailableClose() == nullptr && videoFailedOk() == nullptr; }, 3);
      if (!popup || !menu || !menu->popupOpened)
        return {false, "the video for " + entryName + " did not unlock it, and the popup closed"};
      PopupItem* free = nullptr;
      for (PopupItem* entry : popup->findAllInChildren<PopupItem>())
        if (freeEntry(*entry)) {
          free = entry;
          break;
        }
      if (!free) return {false, "the video for " + entryName + " did not unlock it, and no design is free"};
      const std::string lockedName = entryName;
      entryName = free->gameObject().name();
      notes.freeAfterFailedVideo.push_back(popup->name() + ": " + lockedName + "'s video failed, took " + entryName);
      hands.tap(free->gameObject());
    } else {
      notes.unlockedByVideo.insert(lockIndex);
    }
  }
  if (!hands.waitUntil([&] { return !menu || !menu->popupOpened; }, 5))
    return {false, "the choice popup " + (popup ? popup->name() : std::string("?")) + " stayed open after choosing " + entryName};
  return {true, {}};
}

bool registerPanelRoutine(std::string_view componentType, PanelRoutine routine) {
  // Registering a type again replaces its earlier routine. The constant true lets a caller
  // register from the initialiser of a static variable.
  panelRoutines()[std::string(componentType)] = std::move(routine);
  return true;
}

namespace {

// A null tool sits on nothing, so no panel is excluded for it.
bool sitsOn(const GameObject* tool, const GameObject& panel) { return tool && (tool == &panel || tool->isDescendantOf(panel)); }

Handle<GameObject> openMenuPanel(const GameObject* tool) {
  MenuManager* menus = MenuManager::Find();
  if (!menus) return {};
  for (auto& panel : menus->miniGamePanels)
    if (panel && panel->activeInHierarchy() && !sitsOn(tool, *panel)) return panel;
  // A popup that only shows something (the relaxed calf) and waits for its tick.
  if (Menu* current = menus->currentPopUpMenu.get()) {
    GameObject& popup = current->gameObject();
    if (popup.activeInHierarchy() && popup.get<MiniGamePanelClose>() && !sitsOn(tool, popup)) return &popup;
  }
  return {};
}

// Looks at the tool's own panel, its popup and its click panel before the menu manager's list. The
// tool's own references are not checked against the panel it sits on; openPanel does that.
Handle<GameObject> openPanelOfTool(const GameObject* tool) {
  if (tool)
    if (auto* hold = tool->get<HoldItemOverItem>()) {
      if (hold->itemPanel && hold->itemPanel->activeInHierarchy()) return hold->itemPanel;
      // A mini-game can also come up as the tool's popup (the mouth lamp's mouth): a popup without
      // entries to choose is a panel to play.
      if (hold->itemPopup && hold->itemPopup->activeInHierarchy() && hold->itemPopup->findAllInChildren<PopupItem>().empty())
        return hold->itemPopup;
    }
  if (tool)
    if (auto* click = tool->get<ClickItem>(); click && click->miniGamePanel && click->miniGamePanel->activeInHierarchy())
      return click->miniGamePanel;
  return openMenuPanel(tool);
}

}  // namespace

Handle<GameObject> openPanel(const GameObject* tool) {
  Handle<GameObject> panel = openPanelOfTool(tool);
  return panel && !sitsOn(tool, *panel) ? panel : Handle<GameObject>();
}

Handle<GameObject> panelLeftOpen(const GameObject& tool) { return openMenuPanel(&tool); }

namespace {

// Marks the panel as in play for as long as its routine runs.
class PanelInPlay {
 public:
  PanelInPlay(BotNotes& notes, const Handle<GameObject>& panel) : notes_(notes) { notes_.panelsInPlay.push_back(panel); }
  // Plays can nest, and scopes end in reverse order, so the last entry is this object's own. A
  // copy would remove a second entry, hence no copying.
  ~PanelInPlay() { notes_.panelsInPlay.pop_back(); }
  PanelInPlay(const PanelInPlay&) = delete;
  PanelInPlay& operator=(const PanelInPlay&) = delete;

 private:
  BotNotes& notes_;
};

}  // namespace

OpenedPlay closeFinishedPanel(BotHands& hands, const Handle<GameObject>& panel, const std::string& game) {
  auto closed = [&] { return !panel || !panel->activeInHierarchy(); };
  // Gives the button 96 frames to come back. A panel that hides itself in that time counts as
  // closed.
  hands.wait(1.6);
  if (closed()) return {true, {}};
  GameObject* close = panel->findInSubtree("FinishButton");
  // The close button is tried only when the finish button is missing or hidden; a tap on a hidden
  // one is refused and reported as a failure.
  if (!close || !close->activeInHierarchy()) close = panel->findInSubtree("CloseButton");
  if (!close || !hands.tap(*close)) return {false, game + " was done but its panel has no close button on screen"};
  if (!hands.waitUntil(closed, 3)) return {false, game + " was done but its panel stayed open after closing"};
  return {true, {}};
}

OpenedPlay playPanel(BotHands& hands, const Handle<GameObject>& panel, BotNotes& notes) {
  if (!panel) return {false, "the panel closed by itself"};
  for (const Handle<GameObject>& playing : notes.panelsInPlay)
    if (playing == panel) return {false, "the panel " + panel->path() + " came up again while it was being played"};
  // Has to live until the function returns, so that the mark covers the routine and is removed on
  // every return path below.
  PanelInPlay inPlay(notes, panel);
  // The game component of the panel names the routine.
  std::vector<GameObject*> walk{panel.get()};
  std::string seen;
  // Depth-first with an explicit stack: an object comes before its children, and later siblings
  // before earlier ones. The first component with a registered routine decides, even if others
  // deeper down have one too.
  while (!walk.empty()) {
    GameObject* o = walk.back();
    walk.pop_back();
    for (auto& c : o->components()) {
      auto it = panelRoutines().find(c->typeName());
      // A routine that cannot finish its game is a failure: the game may be at fault.
      if (it != panelRoutines().end()) return it->second(hands, *panel);
    }
    for (auto& child : o->children()) walk.push_back(child.get());
  }
  if (!subItemToolsOf(*panel).empty()) return playSubItemPanel(hands, panel, notes);
  // A panel with nothing to play (a reward picture) is closed with its OK button.
  if (GameObject* ok = panel->findInSubtree("OkButton", false); ok && ok->get<Button>()) {
    hands.waitUntil([] { return false; }, 1.5);  // let it open fully: a closing menu refuses nothing
    hands.tap(*ok);
    if (hands.waitUntil([&] { return !panel || !panel->activeInHierarchy(); }, 3)) return {true, {}};
    return {false, "its OK button did not close " + panel->path()};
  }
  // The last value sets `noRoutine`, marking a gap in the bot rather than a fault of the game.
  return {false, "no play routine for the mini-game panel " + panel->path(), true};
}

}  // namespace kd::app

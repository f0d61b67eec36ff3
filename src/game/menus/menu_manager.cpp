// Panels, popups and the message popup of the menu manager. Scene changes, the curtain, the
// exits and the back key are in scene_flow.cpp.
#include "game/menus/menu_manager.h"

#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_actions.h"

KD_REGISTER_COMPONENT(MenuManager, "MenuManager");

namespace {

// How long a popup is given to open or close, in seconds; panels with "NailPanel" in their name
// close in the shorter time below.
constexpr double kPopupTime = 1.2;
constexpr double kNailPanelCloseTime = 0.2;
constexpr const char* kVideoNotAvailable = "VideoNotAvailable";
constexpr const char* kMessagePopup = "PopUps/PopUpMessage";
constexpr const char* kMessageTitle = "PopUps/PopUpMessage/AnimationHolder/Body/HeaderHolder/TextHeader";
constexpr const char* kMessageText = "PopUps/PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/TextMessage";

// Accepts null and returns null for it, so callers can test object and component in one step.
Menu* menuOf(kd::GameObject* object) { return object ? object->get<Menu>() : nullptr; }

using ObjectAction = void (MenuManager::*)(kd::GameObject*);
// Adapts a method taking an object to an action whose argument is text. An empty argument passes
// null without complaint; a name that finds nothing is logged and also passes null, so each action
// has to accept null.
void addObjectAction(const char* name, ObjectAction action) {
  kd::UiActions::add<MenuManager>(name, std::function<void(MenuManager&, const std::string&)>([action](MenuManager& m, const std::string& arg) {
    kd::GameObject* object = kd::UiActions::objectArgument(m, arg);
    if (!object && !arg.empty()) kd::Log::error(m.describe() + ": no object \"" + arg + "\"");
    (m.*action)(object);
  }));
}

const bool kActions = [] {
  addObjectAction("ShowMenu", &MenuManager::ShowMenu);
  addObjectAction("CloseMenu", &MenuManager::CloseMenu);
  // Registered separately because ShowPopUpMenu returns bool and does not fit ObjectAction. Here
  // an empty argument is logged as well, since there is no popup to show without one.
  kd::UiActions::add<MenuManager>("ShowPopUpMenu", std::function<void(MenuManager&, const std::string&)>([](MenuManager& m, const std::string& arg) {
    kd::GameObject* object = kd::UiActions::objectArgument(m, arg);
    if (!object) kd::Log::error(m.describe() + ": no popup \"" + arg + "\"");
    m.ShowPopUpMenu(object);
  }));
  addObjectAction("ClosePopUpMenu", &MenuManager::ClosePopUpMenu);
  addObjectAction("EnableObject", &MenuManager::EnableObject);
  addObjectAction("DisableObject", &MenuManager::DisableObject);
  kd::UiActions::add<MenuManager>("ShowMessage", &MenuManager::ShowMessage);
  kd::UiActions::add<MenuManager>("ShowPopUpMessageTitleText", &MenuManager::ShowPopUpMessageTitleText);
  kd::UiActions::add<MenuManager>("ShowPopUpDialogTitleText", &MenuManager::ShowPopUpDialogTitleText);
  kd::UiActions::add<MenuManager>("ShowPopUpMessageCustomMessageText", &MenuManager::ShowPopUpMessageCustomMessageText);
  kd::UiActions::add<MenuManager>("ShowPopUpDialogCustomMessageText", &MenuManager::ShowPopUpDialogCustomMessageText);
  kd::UiActions::add<MenuManager>("RateButtonClicked", &MenuManager::RateButtonClicked);
  return true;
}();

}  // namespace

void MenuManager::declareFields(kd::FieldList<MenuManager>& f) {
  f.setting("currentMenu", &MenuManager::currentMenu)
      .setting("disabledObjects", &MenuManager::disabledObjects)
      .setting("soundButton", &MenuManager::soundButton)
      .setting("loadingHolder", &MenuManager::loadingHolder)
      .setting("plastersPopup", &MenuManager::plastersPopup)
      .setting("hammersPopup", &MenuManager::hammersPopup)
      .setting("thermometersPopup", &MenuManager::thermometersPopup)
      .setting("magicPotionPanel", &MenuManager::magicPotionPanel)
      .setting("miniGamePanels", &MenuManager::miniGamePanels)
      .state("currentPopUpMenu", &MenuManager::currentPopUpMenu)
      .state("ratePopUp", &MenuManager::ratePopUp)
      .state("crossPromotionInterstitial", &MenuManager::crossPromotionInterstitial)
      .state("popupOpened", &MenuManager::popupOpened)
      .state("popupFullyOpened", &MenuManager::popupFullyOpened);
}

// Looks the manager up on each call and gives null when there is no engine, no "Canvas" or no
// manager on it, so callers must test the result.
MenuManager* MenuManager::Find() {
  kd::Engine* engine = kd::Engine::currentOrNull();
  kd::GameObject* canvas = engine ? engine->findByName("Canvas") : nullptr;
  return canvas ? canvas->get<MenuManager>() : nullptr;
}

void MenuManager::ShowMenu(kd::GameObject* menu) {
  kd::Log::info(std::string("ShowMwnu   ") + (menu ? menu->name() : ""));
  // The current panel is closed before the new one is checked, so passing null simply closes it.
  // Showing the panel that is already current switches it off and on again.
  if (currentMenu) {
    currentMenu->SetIsOpen(false);
    currentMenu->gameObject().setActive(false);
  }
  Menu* panel = menuOf(menu);
  if (!panel) {
    if (menu) kd::Log::error(describe() + ": \"" + menu->path() + "\" has no Menu to show");
    return;
  }
  currentMenu = panel;
  // The object is activated before its animator receives the open bool.
  menu->setActive(true);
  panel->SetIsOpen(true);
}

void MenuManager::CloseMenu(kd::GameObject* menu) {
  kd::Log::info("CloseMenu");
  if (!menu) return;
  // An object without a Menu is still deactivated. There is no wait for a closing animation, and
  // currentMenu keeps pointing at the closed panel until the next ShowMenu replaces it.
  if (Menu* panel = menuOf(menu)) panel->SetIsOpen(false);
  menu->setActive(false);
}

// One popup at a time: popupOpened is set from the opening until HidePopUp has finished, and
// requests in between are refused with false. The exception is "VideoNotAvailable", which may come
// up over another popup.
bool MenuManager::ShowPopUpMenu(kd::GameObject* menu) {
  Menu* popup = menuOf(menu);
  if (!popup) {
    if (menu) kd::Log::error(describe() + ": \"" + menu->path() + "\" has no Menu to show as a popup");
    return false;
  }
  bool shown = false;
  if (!popupOpened && !popupFullyOpened) {
    popupOpened = true;
    menu->setActive(true);
    currentPopUpMenu = popup;
    popup->SetIsOpen(true);
    // The new generation number goes with the wait, so a wait left over from an earlier popup can
    // be told apart.
    startSequence("OpeningWait", OpeningWait(++popupGeneration_));
    shown = true;
  }
  // Skips the test above so the notice can cover an open popup. It leaves the flags and the
  // generation alone, because they belong to the popup underneath. When nothing was open, the
  // block above has already shown it and this repeats the same settings.
  if (menu->name() == kVideoNotAvailable) {
    menu->setActive(true);
    currentPopUpMenu = popup;
    popup->SetIsOpen(true);
    shown = true;
  }
  return shown;
}

kd::Sequence MenuManager::OpeningWait(unsigned generation) {
  co_await kd::wait::seconds(kPopupTime);
  // A popup closed and another opened meanwhile has an opening wait of its own.
  if (popupOpened && generation == popupGeneration_) popupFullyOpened = true;
}

void MenuManager::ClosePopUpMenu(kd::GameObject* menu) {
  kd::Log::info("ClosePopUpMenu");
  if (!menuOf(menu)) {
    if (menu) kd::Log::error(describe() + ": \"" + menu->path() + "\" has no Menu to close");
    return;
  }
  // The closing runs on as a sequence, so the popup is still active, and still blocks others, when
  // this returns.
  startSequence("HidePopUp", HidePopUp(kd::Handle<kd::GameObject>(menu)));
}

// Holds a handle because the object may be destroyed during the wait; it is tested again
// afterwards. The bool starts the closing animation, and the object must stay active until the
// wait is over for that animation to be seen.
kd::Sequence MenuManager::HidePopUp(kd::Handle<kd::GameObject> menu) {
  if (Menu* popup = menuOf(menu.get())) popup->SetIsOpen(false);
  const bool nailPanel = menu && menu->name().find("NailPanel") != std::string::npos;
  co_await kd::wait::seconds(nailPanel ? kNailPanelCloseTime : kPopupTime);
  if (!menu) co_return;
  bool covered = false;
  if (menu->name() == kVideoNotAvailable && engine().scenes().activeSceneName() == "Level") {
    // The item-choice popup it was shown over is still open and becomes current again. When none
    // of them is open, the bookkeeping is cleared like for any popup, or no popup could ever open
    // again in this level.
    for (const auto* holder : {&plastersPopup, &hammersPopup, &thermometersPopup, &magicPotionPanel}) {
      if (*holder && (*holder)->activeInHierarchy()) {
        if (Menu* under = (*holder)->get<Menu>()) currentPopUpMenu = under;
        covered = true;
        break;
      }
    }
  }
  // Clearing both flags lets the next popup open. currentPopUpMenu is not reset, so it can still
  // name a closed popup; popupOpened tells whether one is open.
  if (!covered) {
    popupOpened = false;
    popupFullyOpened = false;
  }
  menu->setActive(false);
}

void MenuManager::ShowMessage(const std::string& message) { kd::Log::info(message); }

kd::GameObject* MenuManager::MessagePopup() {
  // Searched from the manager's own object, so the path begins below "Canvas".
  kd::GameObject* popup = gameObject().find(kMessagePopup);
  if (!popup) kd::Log::error(describe() + ": no message popup \"" + gameObject().name() + "/" + kMessagePopup + "\"");
  return popup;
}

// A missing label is logged and skipped, so a title that cannot be set does not keep the message
// from being shown.
void MenuManager::SetMessageText(const char* path, const std::string& text) {
  kd::GameObject* holder = gameObject().find(path);
  kd::Text* label = holder ? holder->get<kd::Text>() : nullptr;
  if (!label) {
    kd::Log::error(describe() + ": no text \"" + gameObject().name() + "/" + path + "\"");
    return;
  }
  label->text = text;
}

void MenuManager::ShowPopUpMessage(const std::string& title, const std::string& message) {
  kd::GameObject* popup = MessagePopup();
  // Checked first, so neither text is touched when the popup does not exist.
  if (!popup) return;
  SetMessageText(kMessageTitle, title);
  SetMessageText(kMessageText, message);
  // If another popup is open this call is refused, but the new texts are already in place for the
  // next time the message popup opens.
  ShowPopUpMenu(popup);
}

void MenuManager::ShowPopUpDialog(const std::string& title, const std::string& message) { ShowPopUpMessage(title, message); }

// Sets the text without opening anything. To show both, call this first and then
// ShowPopUpMessageCustomMessageText, which opens the popup.
void MenuManager::ShowPopUpMessageTitleText(const std::string& title) { SetMessageText(kMessageTitle, title); }

void MenuManager::ShowPopUpDialogTitleText(const std::string& title) { ShowPopUpMessageTitleText(title); }

void MenuManager::ShowPopUpMessageCustomMessageText(const std::string& message) {
  kd::GameObject* popup = MessagePopup();
  if (!popup) return;
  // The text is set before the popup opens, so an old message is not shown for a moment.
  SetMessageText(kMessageText, message);
  ShowPopUpMenu(popup);
}

void MenuManager::ShowPopUpDialogCustomMessageText(const std::string& message) { ShowPopUpMessageCustomMessageText(message); }

void MenuManager::EnableObject(kd::GameObject* object) {
  // activeSelf is the object's own switch, so an object that is on but hidden by an inactive
  // parent is left as it is.
  if (object && !object->activeSelf()) object->setActive(true);
}

void MenuManager::DisableObject(kd::GameObject* object) {
  kd::Log::info("Disable Object");
  // Null is accepted, since the button action passes it for an empty or unknown name.
  if (object && object->activeSelf()) object->setActive(false);
}

#pragma once
// The menu manager of every scene after the splash, on the scene object named "Canvas".
//
// Popups: one at a time. A popup is shown at once and counts as fully opened 1.2 s later; a new
// one is refused until the shown one has finished closing (1.2 s, or 0.2 s for a "NailPanel").
// "VideoNotAvailable" is the exception: it is always shown, also on top of another popup, and
// closing it in the level brings back the item-choice popup it covered.
//
// Scene changes go plain or behind the loading curtain (`loadingHolder`: a canvas group that
// keeps touches away during a change, and a first child whose animator plays "LoadingArriving"
// and "LoadingDeparting"). A load that fails opens the curtain again, so the player can go on.
#include <string>
#include <vector>

#include "game/menus/menu.h"
#include "platform/core/engine.h"

class MenuManager : public kd::Component {
 public:
  // Inspector settings.
  kd::Handle<Menu> currentMenu;  // the main panel; afterwards the panel last opened by ShowMenu
  std::vector<kd::Handle<kd::GameObject>> disabledObjects;
  kd::Handle<kd::GameObject> soundButton;
  kd::Handle<kd::GameObject> loadingHolder;
  kd::Handle<kd::GameObject> plastersPopup, hammersPopup, thermometersPopup, magicPotionPanel;
  // Mini-game panels shown as popups: the back key leaves them open.
  std::vector<kd::Handle<kd::GameObject>> miniGamePanels;

  // State.
  kd::Handle<Menu> currentPopUpMenu;
  kd::Handle<kd::GameObject> ratePopUp, crossPromotionInterstitial;
  bool popupOpened = false;
  bool popupFullyOpened = false;

  // The menu manager of the scene object "Canvas", if there is one.
  static MenuManager* Find();

  // Panels.
  void ShowMenu(kd::GameObject* menu);
  void CloseMenu(kd::GameObject* menu);

  // Popups. ShowPopUpMenu is true when `menu` was shown.
  bool ShowPopUpMenu(kd::GameObject* menu);
  void ClosePopUpMenu(kd::GameObject* menu);
  kd::Sequence HidePopUp(kd::Handle<kd::GameObject> menu);

  // The message popup ("PopUps/PopUpMessage" below this object).
  void ShowMessage(const std::string& message);
  void ShowPopUpMessage(const std::string& title, const std::string& message);
  void ShowPopUpDialog(const std::string& title, const std::string& message);
  void ShowPopUpMessageTitleText(const std::string& title);
  void ShowPopUpDialogTitleText(const std::string& title);
  void ShowPopUpMessageCustomMessageText(const std::string& message);
  void ShowPopUpDialogCustomMessageText(const std::string& message);

  void EnableObject(kd::GameObject* object);
  void DisableObject(kd::GameObject* object);

  // Scene changes.
  void LoadScene(const std::string& levelName);
  void LoadSceneAsync(const std::string& levelName);
  void OpenLevelScene(const std::string& levelName);
  void LoadSceneWithLoading(const std::string& sceneName);
  kd::Sequence LoadSceneWithLoadingSequence(std::string sceneName);

  // Exits.
  void HomeButtonPressed();
  void NextPatientPressed();
  void PlayButtonPressed();

  // The sound button: flips the sound switch (its picture follows).
  void ToggleSound();
  void PlayButtonClickSound();
  // With sound off the sound button shows the "off" pictures.
  void ShowSoundOffPictures();
  void RateButtonClicked() {}

  // The loading curtain: keeps touches away from the scene (or lets them through again).
  void SetCurtainBlocking(bool blocking);
  bool CurtainBlocking() const;
  void PlayCurtain(const char* state);

  static void declareFields(kd::FieldList<MenuManager>& f);

  void onCreated() override;
  void onStart() override;
  void onFrame() override;

 private:
  kd::Sequence OpeningWait(unsigned generation);
  kd::Sequence ArriveBehindCurtain();
  // Watches a requested scene change: when this scene is still here a frame later, the change
  // failed, and the curtain opens again (if it was closed) and lets touches through.
  kd::Sequence ReleaseCurtainIfLoadFailed(bool curtainClosed);
  void CheckRating();
  kd::Sequence ShowRatingAfterCalendar();
  void BackKey();
  bool BackKeyMayClose(const kd::GameObject& popup) const;
  void SetMessageText(const char* path, const std::string& text);
  kd::GameObject* MessagePopup();

  unsigned popupGeneration_ = 0;  // counts shown popups, so an old opening wait is ignored
};

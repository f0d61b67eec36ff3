#pragma once
// The menu manager of every scene after the splash, on the scene object named "Canvas".
// It carries the sound button that the sound manager repaints, and shows and closes the popups.
// For now a popup is shown and closed at once; the animated popups come with the menus.
#include "platform/core/engine.h"

class MenuManager : public kd::Component {
 public:
  kd::Handle<kd::GameObject> soundButton;

  // Shows `popup`; false when it was not shown.
  bool ShowPopUpMenu(kd::GameObject& popup);
  void ClosePopUpMenu(kd::GameObject& popup);

  static void declareFields(kd::FieldList<MenuManager>& f) { f.setting("soundButton", &MenuManager::soundButton); }
};

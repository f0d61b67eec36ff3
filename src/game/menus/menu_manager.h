#pragma once
// The menu manager of every scene after the splash, on the scene object named "Canvas".
// For now it only carries the sound button that the sound manager repaints; the popups, the
// loading curtain and the scene exits come with the menus.
#include "platform/core/engine.h"

class MenuManager : public kd::Component {
 public:
  kd::Handle<kd::GameObject> soundButton;

  static void declareFields(kd::FieldList<MenuManager>& f) { f.setting("soundButton", &MenuManager::soundButton); }
};

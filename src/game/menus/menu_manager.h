#pragma once
// The menu manager of every scene after the splash, on the scene object named "Canvas".
// For now it carries the sound button (the sound manager repaints its icon), the sound switch and
// the click sound for the scene's buttons; the popups, the loading curtain and the scene exits
// come with the menus.
#include "platform/core/engine.h"

class MenuManager : public kd::Component {
 public:
  kd::Handle<kd::GameObject> soundButton;

  // The sound button: flips the sound switch (its picture follows).
  void ToggleSound();
  // Plays "ButtonClick".
  void PlayButtonClickSound();

  static void declareFields(kd::FieldList<MenuManager>& f) { f.setting("soundButton", &MenuManager::soundButton); }

  // With sound off the sound button shows the "off" pictures from the start. Checked again at
  // start: a sound manager made with the same scene reads the stored switch only at its start.
  void onCreated() override;
  void onStart() override;

 private:
  void showSoundOffPictures();
};

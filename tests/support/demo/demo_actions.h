#pragma once
// Demo scene: actions for buttons. "DemoActions.Log" writes its argument to the log;
// "DemoActions.TogglePopup" flips the bool "IsOpen" of the Animator on the object at the
// argument's path (opening or closing the popup); "DemoActions.PlaySound" plays the AudioSource
// on the object at the argument's path (its own object when the argument is empty).
#include <string>

#include "platform/core/engine.h"

namespace kd::app {

class DemoActions : public Component {
 public:
  int clicks = 0;

  void Log(const std::string& text);
  void TogglePopup(const std::string& path);
  void PlaySound(const std::string& path);

  static void declareFields(FieldList<DemoActions>& f);
};

}  // namespace kd::app

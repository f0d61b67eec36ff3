#pragma once
// Lets buttons set the picture dialog's two flags on the object named "DialogSavePictureManager".
#include "platform/core/engine.h"

class DialogBackPressResult : public kd::Component {
 public:
  void SetResult(bool result);
  void SetState(bool state);
};

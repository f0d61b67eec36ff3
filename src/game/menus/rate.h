#pragma once
// The rating prompt's class-level counters, read and reset by the main menu's start-up check.
// The prompt's own behaviour (stars, the store page, declining) belongs to this component too.
#include "platform/core/engine.h"

class Rate : public kd::Component {
 public:
  static int alreadyRated;       // 1 once the player rated or declined ("alreadyRated")
  static int appStartedNumber;   // starts since the prompt was last shown ("appStartedNumber")

  static void ResetForTests() {
    alreadyRated = 0;
    appStartedNumber = 0;
  }
};

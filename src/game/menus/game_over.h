#pragma once
// Marks the end of a game: when enabled it says so in the log and asks the ad bridge for its
// end-of-game interstitial.
#include "platform/core/engine.h"

class GameOver : public kd::Component {
 public:
  void onEnabled() override;
};

#pragma once
// The game-side manager of video rewards and the place where the game asks for an interstitial.
// For now it only offers the interstitial hook, which shows nothing; the rewarded-unlocks feature
// completes this class (its fields, the reward dispatch and surviving scene loads).
#include "platform/core/engine.h"

class AdsManager : public kd::Component {
 public:
  static kd::Handle<AdsManager> instance;

  // The cached manager, else the first one found among the loaded scene objects (never made).
  static AdsManager* Instance();

  // Asked for at phase changes and scene exits; shows nothing.
  void ShowInterstitial();

  // Forgets the cached manager (tests start fresh).
  static void ResetForTests();
};

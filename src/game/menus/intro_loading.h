#pragma once
// The first scene's start: picks a resolution that suits the device's screen, then loads the
// splash. Bound to the first scene's start (it runs at start when `loadAtStart` is set).
#include "platform/core/engine.h"

class IntroLoading : public kd::Component {
 public:
  bool loadAtStart = true;

  void LoadSpashScreen();

  static void declareFields(kd::FieldList<IntroLoading>& f) { f.setting("loadAtStart", &IntroLoading::loadAtStart); }

  void onStart() override;
};

#pragma once
// The splash: counts this start of the application ("appStartedNumber") and, after about a
// second of progress, loads the main menu.
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/image.h"

class SplashScene : public kd::Component {
 public:
  int appStartedNumber = 0;
  kd::Handle<kd::Image> progressBar;
  float myProgress = 0;
  std::string sceneToLoad = "MainScene";

  static void declareFields(kd::FieldList<SplashScene>& f) {
    f.state("appStartedNumber", &SplashScene::appStartedNumber)
        .state("progressBar", &SplashScene::progressBar)
        .state("myProgress", &SplashScene::myProgress)
        .state("sceneToLoad", &SplashScene::sceneToLoad);
  }

  void onStart() override;

 private:
  kd::Sequence Progress();
};

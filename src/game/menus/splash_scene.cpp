/*
 * On start, counts the launch in the settings store, then runs a timed sequence that ends by
 * loading the main scene. The progress is a plain timer and measures no real loading.
 */
#include "game/menus/splash_scene.h"

#include <limits>

#include "platform/scene/scene_manager.h"
#include "platform/storage/settings_store.h"

KD_REGISTER_COMPONENT(SplashScene, "SplashScene");

namespace {
constexpr double kProgressStepWait = 0.05;
constexpr float kProgressStep = 0.05f;
}  // namespace

void SplashScene::onStart() {
  sceneToLoad = "MainScene";
  kd::GameObject* bar = engine().findByName("ProgressBar");
  progressBar = bar ? bar->get<kd::Image>() : nullptr;
  auto& settings = engine().settings();
  // The count stops at the largest integer the store holds rather than wrap round.
  const int started = settings.hasKey("appStartedNumber") ? settings.getInt("appStartedNumber") : 0;
  appStartedNumber = started < std::numeric_limits<int>::max() ? started + 1 : started;
  settings.setInt("appStartedNumber", appStartedNumber);
  startSequence("Progress", Progress());
}

kd::Sequence SplashScene::Progress() {
  // Nineteen steps reach about 0.95 and the twentieth about 1.0, so twenty waits pass; comparing
  // with 0.99 leaves room for float rounding.
  while (myProgress < 0.99f) {
    myProgress += kProgressStep;
    co_await kd::wait::seconds(kProgressStepWait);
  }
  engine().scenes().loadScene(sceneToLoad);
}

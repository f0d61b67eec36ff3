/*
 * Sets a smaller render resolution on large portrait screens, then loads the next scene, either at
 * start or when a button action asks for it. The resolution is set before the load, so the new
 * scene begins with it.
 */
#include "game/menus/intro_loading.h"

#include "platform/camera/camera.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui_actions.h"

KD_REGISTER_COMPONENT(IntroLoading, "IntroLoading");

namespace {
const bool kActions = kd::UiActions::add<IntroLoading>("LoadSpashScreen", &IntroLoading::LoadSpashScreen);
}  // namespace

void IntroLoading::onStart() {
  if (loadAtStart) LoadSpashScreen();
}

void IntroLoading::LoadSpashScreen() {
  auto& camera = engine().service<kd::Camera>();
  const int width = camera.screenWidth();
  const float aspect = camera.aspect();
  // The aspect is width over height, and each target keeps roughly the screen's shape: 1080x1920
  // (0.5625) becomes 720x1280, 1200x1920 (0.625) becomes 800x1280 and 1536x2048 (0.75) becomes
  // 960x1280. Screens matching no branch, such as narrow or landscape ones, keep their resolution.
  if (width > 900 && aspect < 0.6f) camera.setResolution(720, 1280, true);
  else if (width > 850 && aspect > 0.6f && aspect < 0.7f) camera.setResolution(800, 1280, true);
  else if (width > 1000 && aspect > 0.7f && aspect < 0.8f) camera.setResolution(960, 1280, true);
  engine().scenes().loadScene("Splash");
}

// A window frame is drawn and presented only when it would look different from the last one.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <functional>
#include <string>

#include "platform/animation/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/runtime_sprites.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

namespace kd {
namespace {

class RedrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_TRUE(renderer().openWindow(360, 640, "kiddoc test")) << SDL_GetError();
    w.load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "rect": {"size": [400, 400]}, "children": [
          {"name": "Red", "rect": {"size": [100, 100]}, "components": [{"type": "Image", "color": [1, 0, 0, 1]}]},
          {"name": "Label", "rect": {"size": [300, 60]}, "components": [{"type": "Text", "text": "Hello"}]}]}]})");
    w.frames(2);
  }
  Renderer& renderer() { return w->service<Renderer>(); }
  GameObject& object(const std::string& path) { return *w->find(path); }
  // Frames drawn while running `count` frames.
  long drawnOver(int count) {
    const long before = renderer().framesDrawn();
    w.frames(count);
    return renderer().framesDrawn() - before;
  }
  test::TestWorld w;
};

TEST_F(RedrawTest, AStillSceneIsDrawnOnceAndThenNotAgain) {
  EXPECT_EQ(renderer().framesDrawn(), 1);
  EXPECT_EQ(drawnOver(30), 0);
}

TEST_F(RedrawTest, EachKindOfChangeDrawsOneFrame) {
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a move", [&] { object("Canvas/Panel/Red").setLocalPosition({10, 0, 0}); }},
      {"a parent's move", [&] { object("Canvas/Panel").setLocalPosition({0, 25, 0}); }},
      {"a turn", [&] { object("Canvas/Panel/Red").setLocalRotation(30); }},
      {"a scale", [&] { object("Canvas/Panel").setLocalScale({2, 2, 1}); }},
      {"a rect's size", [&] { object("Canvas/Panel/Red").rect().sizeDelta = {50, 80}; }},
      {"a colour", [&] { object("Canvas/Panel/Red").get<Image>()->color = {0, 1, 0, 1}; }},
      {"an alpha", [&] { object("Canvas/Panel/Red").get<Image>()->color.a = 0.5f; }},
      {"a canvas group's alpha", [&] { object("Canvas/Panel").addComponent<CanvasGroup>()->alpha = 0.3f; }},
      {"a sprite", [&] { object("Canvas/Panel/Red").get<Image>()->sprite.name = "star.svg"; }},
      {"a fill", [&] {
         auto* image = object("Canvas/Panel/Red").get<Image>();
         image->imageType = ImageType::Filled;
         image->fillAmount = 0.4f;
       }},
      {"a text", [&] { object("Canvas/Panel/Label").get<Text>()->text = "Bye"; }},
      {"a text's size", [&] { object("Canvas/Panel/Label").get<Text>()->fontSize = 40; }},
      {"a new object", [&] { w.object("Blue", &object("Canvas"))->addComponent<Image>(); }},
      {"a runtime sprite's pixels", [&] {
         object("Canvas/Panel/Red").get<Image>()->sprite.name = "photo";
         auto pixels = std::make_shared<PixelImage>();
         pixels->width = pixels->height = 1;
         pixels->rgba = {0, 0, 255, 255};
         w->service<RuntimeSprites>().put("photo", pixels);
       }},
      {"a disabled component", [&] { object("Canvas/Panel/Label").get<Text>()->setEnabled(false); }},
      {"a parent's deactivation", [&] { object("Canvas/Panel").setActive(false); }},
      {"a parent's activation", [&] { object("Canvas/Panel").setActive(true); }},
      {"deactivation", [&] { object("Canvas/Panel/Red").setActive(false); }},
      {"a redraw request", [&] { renderer().requestRedraw(); }},
      {"the window exposed", [&] {
         SDL_Event e{};
         e.type = SDL_WINDOWEVENT;
         e.window.event = SDL_WINDOWEVENT_EXPOSED;
         SDL_PushEvent(&e);
         renderer().pumpEvents();
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    EXPECT_EQ(drawnOver(1), 1);
    EXPECT_EQ(drawnOver(3), 0) << "the changed scene stands still again";
  }
}

TEST_F(RedrawTest, LiveParticlesDrawEveryFrameAndOnceMoreWhenGone) {
  auto* particles = w.object("Sparks", &object("Canvas"))->addComponent<ParticleSystem>();
  w.frame();
  particles->emit(3);
  EXPECT_EQ(drawnOver(5), 5);
  particles->clear();
  EXPECT_EQ(drawnOver(3), 1);
}

TEST_F(RedrawTest, ScreenshotsStillDrawAStillFrame) {
  const auto file = std::filesystem::temp_directory_path() / ("kiddoc-redraw-" + std::to_string(::getpid()) + ".png");
  EXPECT_TRUE(renderer().saveScreenshot(file));
  EXPECT_EQ(renderer().framesDrawn(), 2);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace kd

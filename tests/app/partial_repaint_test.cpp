// The game's own screens, drawn in a window that repaints only what changed, look after every
// frame exactly as a full paint of the same frame: nothing is left unpainted or stale.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <string>
#include <tuple>

#include "platform/camera/camera.h"
#include "platform/host/host_service.h"
#include "platform/host/simulated_host.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/render/renderer.h"
#include "support/test_world.h"

namespace kd {
namespace {

// The first pixel where two frames differ, as "x,y"; empty when they are equal.
std::string firstDifference(const PixelImage& a, const PixelImage& b) {
  if (a.width != b.width || a.height != b.height) return "the sizes differ";
  for (size_t i = 0; i < a.rgba.size(); ++i)
    if (a.rgba[i] != b.rgba[i]) {
      const size_t pixel = i / 4;
      return std::to_string(pixel % static_cast<size_t>(a.width)) + "," + std::to_string(pixel / static_cast<size_t>(a.width));
    }
  return "";
}

class PartialRepaint : public ::testing::TestWithParam<std::tuple<const char*, int, int>> {};

TEST_P(PartialRepaint, EachFrameEqualsAFullPaint) {
  const auto [scene, width, height] = GetParam();
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  Log::setEcho(false);
  test::TestWorld w;
  w->service<HostService>().setBridge(std::make_unique<SimulatedHost>(w.engine(), SimulatedHost::Config{}));
  Renderer& renderer = w->service<Renderer>();
  ASSERT_TRUE(renderer.openWindow(width, height, "kiddoc test")) << SDL_GetError();
  ASSERT_TRUE(w->scenes().loadNow(scene));
  int partial = 0;
  // Six seconds: the looping animations go round (the selection's idle holds each pose for a
  // while), scene changes settle. Meanwhile a finger goes down on the shelf (a tool, on the
  // level), drags up over the screen and lets go.
  const float fw = static_cast<float>(width), fh = static_cast<float>(height);
  const Vec2 from{0.18f * fw, 0.14f * fh}, to{0.55f * fw, 0.55f * fh};
  for (int frame = 0; frame < 360; ++frame) {
    const long drawn = renderer.framesDrawn();
    if (frame == 60) w.pointerDown(from);
    else if (frame > 60 && frame < 90) w.pointerMove(from + (to - from) * (static_cast<float>(frame - 60) / 30.0f));
    else if (frame == 90) w.pointerUp(to);
    else w.frame();
    if (renderer.framesDrawn() == drawn) continue;
    const auto& rects = renderer.repainted();
    if (rects.size() == 1 && rects[0].w == width && rects[0].h == height) continue;
    ++partial;
    const PixelImage shown = renderer.readFrame();
    const PixelImage full = renderer.captureFrame();
    ASSERT_EQ(firstDifference(shown, full), "") << scene << " frame " << frame;
  }
  EXPECT_GT(partial, 10) << "the scene's animation repaints in part";
}

INSTANTIATE_TEST_SUITE_P(Screens, PartialRepaint,
                         ::testing::Values(std::make_tuple("MainScene", 450, 800), std::make_tuple("MainScene", 720, 1280),
                                           std::make_tuple("Level", 450, 800), std::make_tuple("Level", 720, 1280),
                                           std::make_tuple("Level", 300, 700), std::make_tuple("CharacterSelect", 450, 800)));

}  // namespace
}  // namespace kd

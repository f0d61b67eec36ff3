/*
 * Checks how the camera maps between screen pixels and world units at different window shapes, and
 * that a requested resolution is stored without resizing the screen. The expected points follow
 * from a 720 x 1280 reference area with 100 pixels per unit, centred on the world origin and
 * surrounded by bars when the aspect differs.
 */
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "support/test_world.h"

namespace kd::test {
namespace {

void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3);
  EXPECT_NEAR(a.y, b.y, 1e-3);
  EXPECT_NEAR(a.z, b.z, 1e-3);
}

TEST(Camera, ScreenAndWorldRoundTripAtTheDepthsToolsUse) {
  struct Case {
    int width, height;
    Vec3 screen;
    Vec3 world;
  };
  // Depth 100 is the canvas plane (z 0), depth 70 lies 30 units nearer the camera.
  const Case cases[] = {
      {720, 1280, {360, 640, 100}, {0, 0, 0}},
      {720, 1280, {100, 200, 70}, {-2.6f, -4.4f, -30}},
      {720, 1280, {0, 0, 100}, {-3.6f, -6.4f, 0}},
      {1080, 1920, {540, 960, 100}, {0, 0, 0}},          // same aspect, larger screen
      {1000, 1280, {140, 0, 100}, {-3.6f, -6.4f, 0}},     // wider: bars left and right
      {720, 1600, {360, 160, 70}, {0, -6.4f, -30}},       // taller: bars above and below
  };
  // For the 1000 wide screen the bars take (1000 - 720) / 2 = 140 pixels each side, so x = 140 is
  // the left edge, -3.6. Depth changes z but not the scale: x = 100 at depth 70 still gives (100 -
  // 360) / 100 = -2.6.
  for (const Case& c : cases) {
    TestWorld w;
    Camera& camera = w->service<Camera>();
    camera.setScreenSize(c.width, c.height);
    Vec3 world = camera.screenToWorld(c.screen);
    expectNear(world, c.world);
    expectNear(camera.worldToScreen(world), c.screen);
  }
}

TEST(Camera, ReportsTheScreenAndRecordsRequestedResolutions) {
  TestWorld w;
  Camera& camera = w->service<Camera>();
  camera.setScreenSize(1000, 1280);
  EXPECT_NEAR(camera.aspect(), 1000.0f / 1280.0f, 1e-6);
  EXPECT_TRUE(camera.portrait());
  // The left bar is subtracted, so its inner edge becomes reference x = 0.
  EXPECT_EQ(camera.screenToReference({140, 0}), (Vec2{0, 0}));
  camera.setResolution(1080, 1920, true);
  EXPECT_EQ(camera.requestedWidth(), 1080);
  EXPECT_TRUE(camera.requestedFullScreen());
  EXPECT_EQ(camera.screenWidth(), 1000) << "the window keeps its size";
}

}  // namespace
}  // namespace kd::test

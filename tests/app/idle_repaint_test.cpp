// A screen a child sits on and does not touch repaints seldom: its idle animations move in a few
// held steps, so most frames draw nothing and the window loop can slow down. A smooth squash of
// the patient selection's figures once repainted (and scaled anew) a large part of the window on
// every frame; the menu's play button, the level's phase glow and the reward chest's wobble moved
// smoothly too.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <string>

#include "platform/host/host_service.h"
#include "platform/host/simulated_host.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/settings_store.h"
#include "support/test_world.h"

namespace kd {
namespace {

struct IdleScreen {
  const char* scene;
  int width, height;
  // Of the 144 frames of 2.4 s at 60 a second.
  int mostRepaintedFrames;
  // A first start: the reward chest comes over the screen and wobbles.
  bool firstStart = false;
};

class IdleRepaint : public ::testing::TestWithParam<IdleScreen> {};

TEST_P(IdleRepaint, AStillScreenRepaintsOnFewFrames) {
  const IdleScreen screen = GetParam();
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  Log::setEcho(false);
  test::TestWorld w;
  // Unless it is a first start, an installation that has seen its reward chest: nothing comes
  // over the screen by itself.
  if (!screen.firstStart) w->settings().setInt("HasBeenShowChestPanel", 1);
  w->service<HostService>().setBridge(std::make_unique<SimulatedHost>(w.engine(), SimulatedHost::Config{}));
  Renderer& renderer = w->service<Renderer>();
  ASSERT_TRUE(renderer.openWindow(screen.width, screen.height, "kiddoc test")) << SDL_GetError();
  ASSERT_TRUE(w->scenes().loadNow(screen.scene));
  w.frames(6 * 60);  // the scene comes in and settles (the chest comes after 3 s and opens)
  const long before = renderer.framesDrawn();
  w.frames(144);
  const long repainted = renderer.framesDrawn() - before;
  EXPECT_LE(repainted, screen.mostRepaintedFrames) << screen.scene << " at " << screen.width << "x" << screen.height;
}

INSTANTIATE_TEST_SUITE_P(Screens, IdleRepaint,
                         ::testing::Values(IdleScreen{"CharacterSelect", 450, 800, 20}, IdleScreen{"CharacterSelect", 720, 1280, 20},
                                           IdleScreen{"MainScene", 450, 800, 20}, IdleScreen{"Level", 450, 800, 20},
                                           IdleScreen{"Level", 720, 1280, 20}, IdleScreen{"MainScene", 450, 800, 20, true}));

}  // namespace
}  // namespace kd

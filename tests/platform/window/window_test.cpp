// Platform events become input and notices: the one pointer, the back key, quit, and the
// background.
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/storage/settings_store.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace kd {
namespace {
namespace fs = std::filesystem;

// A headless 720 x 1280 frame: without a window, pointer positions are taken against it.
class WindowTest : public ::testing::Test {
 protected:
  // The tests work out their pixel positions against this 720 x 1280 screen.
  void SetUp() override {
    shots_ = test::uniqueTempDir("kiddoc-window");
    w->service<Renderer>().openHeadless(720, 1280);
  }
  // Runs before the fixture's members are destroyed, so the engine in `w` is still alive while the
  // folder goes.
  void TearDown() override { fs::remove_all(shots_); }
  Window& window() { return w->service<Window>(); }
  Renderer& renderer() { return w->service<Renderer>(); }
  test::TestWorld w;
  fs::path shots_;
};

// Only queues the event; nothing reacts until pumpEvents. SDL returns 1 when the event was queued,
// 0 when a filter dropped it and a negative value on error. A failed ASSERT leaves this helper
// only, so the calling test is marked as failed but runs on.
void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// SDL gives touch positions as fractions of the window, with y growing downwards from the top
// edge.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Positions are window pixels from the top left. `which` names the source: SDL_TOUCH_MOUSEID marks
// an event SDL made up from a touch, and the default 0 stands for a real mouse.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event key(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  return e;
}

SDL_Event simple(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

TEST_F(WindowTest, FingersAreNormalisedToScreenPixelsFromTheBottomLeft) {
  Input& input = w->service<Input>();
  push(finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
  push(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger is not the pointer
  window().pumpEvents();
  w.frame();
  EXPECT_TRUE(input.pointerDown());
  // x is 0.25 * 720 = 180; y is flipped, (1 - 0.75) * 1280 = 320.
  EXPECT_EQ(input.pointerPosition(), (Vec2{180, 320}));
  push(finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f));
  push(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
  // Pushed last, so if the copy counted as a release, pointerHeld below would fail although finger
  // 7 is still down.
  push(mouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_TOUCH_MOUSEID));  // SDL's mouse copy of a touch
  window().pumpEvents();
  w.frame();
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_EQ(input.pointerPosition(), (Vec2{360, 640}));
  push(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
  window().pumpEvents();
  w.frame();
  EXPECT_TRUE(input.pointerUp());
}

TEST_F(WindowTest, MouseLeftButtonIsThePointerWithTheOriginFlipped) {
  Input& input = w->service<Input>();
  push(mouse(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_TOUCH_MOUSEID));  // copy of a touch: ignored
  window().pumpEvents();
  w.frame();
  EXPECT_FALSE(input.pointerDown());
  push(mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
  window().pumpEvents();
  w.frame();
  EXPECT_TRUE(input.pointerDown());
  // The y axis is flipped against the headless height: 1280 - 200 = 1080.
  EXPECT_EQ(input.pointerPosition(), (Vec2{100, 1080}));
  push(mouse(SDL_MOUSEBUTTONUP, 120, 200));
  window().pumpEvents();
  w.frame();
  EXPECT_TRUE(input.pointerUp());
}

TEST_F(WindowTest, BackKeysAndQuit) {
  Input& input = w->service<Input>();
  for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    push(key(k));
    window().pumpEvents();
    w.frame();
    EXPECT_TRUE(input.backKeyPressed()) << k;
    // A second frame without a new event shows that the press lasts for one frame.
    w.frame();
    EXPECT_FALSE(input.backKeyPressed());
  }
  push(simple(SDL_QUIT));
  window().pumpEvents();
  w.frame();
  EXPECT_TRUE(w->quitRequested());
}

// The journal also holds the probe's per-frame notes, so this keeps just the pause and resume
// entries of the probe labelled "p", in order.
std::vector<std::string> notices() {
  std::vector<std::string> out;
  for (const auto& e : test::Probe::journal())
    if (e == "p:pause" || e == "p:resume") out.push_back(e);
  return out;
}

TEST_F(WindowTest, BackgroundPausesOnceFlushesSettingsAndStopsDrawingUntilForeground) {
  auto* probe = w.object("Probe")->addComponent<test::Probe>();
  probe->label = "p";
  // Lets the start-up hooks run first, so that clearing the journal leaves only what the events
  // below cause. The clear also drops entries of earlier tests, as the journal is shared by the
  // whole process.
  w.frame();
  test::Probe::journal().clear();
  w->settings().setInt("SoundOn", 0);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(focus);
  // Both events wait in the queue together, so one pump sees two reasons to pause.
  push(simple(SDL_APP_WILLENTERBACKGROUND));
  window().pumpEvents();
  // Checked before the next frame, which proves that the write happens inside pumpEvents.
  EXPECT_TRUE(fs::exists(w.dataDir() / "settings.json")) << "settings flushed as the background notice arrives";
  w.frame();
  EXPECT_TRUE(w->inBackground());
  EXPECT_EQ(notices(), (std::vector<std::string>{"p:pause"})) << "focus loss and background: one pause";

  const fs::path file = shots_ / "bg.png";
  // The request stays pending through both background frames and is served by the first frame
  // after the return, where the same file is expected to exist.
  renderer().requestScreenshot(file);
  w.frames(2);
  EXPECT_FALSE(fs::exists(file)) << "nothing is drawn in the background";
  push(simple(SDL_APP_DIDENTERFOREGROUND));
  window().pumpEvents();
  w.frame();
  EXPECT_FALSE(w->inBackground());
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(notices(), (std::vector<std::string>{"p:pause", "p:resume"}));
}

TEST_F(WindowTest, AResizeSizesTheScreenAndTheNextFrameIsPresentedWhole) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  // Done before the window opens, so the count of 0 comes from headless drawing alone.
  ASSERT_TRUE(renderer().saveScreenshot(shots_ / "headless.png"));
  EXPECT_EQ(w->framesPresented(), 0) << "a headless screenshot is not a presented frame";
  ASSERT_TRUE(renderer().openWindow(360, 640, "kiddoc test")) << SDL_GetError();
  EXPECT_TRUE(window().isOpen());
  w.frames(2);
  EXPECT_EQ(w->framesPresented(), 1) << "a still window is presented once";
  window().resize(300, 500);
  // The camera has the new size before a frame has run.
  EXPECT_EQ(w->service<Camera>().screenWidth(), 300);
  EXPECT_EQ(w->service<Camera>().screenHeight(), 500);
  w.frame();
  EXPECT_EQ(w->framesPresented(), 2);
  // 1.0 means the whole screen was repainted, not only the parts that changed.
  EXPECT_FLOAT_EQ(renderer().repaintedShare(), 1.0f);
  renderer().close();
  EXPECT_FALSE(window().isOpen()) << "the window opened for the renderer closes with it";
}

}  // namespace
}  // namespace kd

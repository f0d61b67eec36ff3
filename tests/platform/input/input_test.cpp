#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/storage/settings_store.h"
#include "support/test_world.h"

namespace kd::test {
namespace {

TEST(Input, PointerStatesFollowTheFedEventsFrameByFrame) {
  TestWorld w;
  Input& in = w->service<Input>();
  in.feedPointerDown({100, 200});
  w.frame();
  EXPECT_TRUE(in.pointerDown());
  EXPECT_TRUE(in.pointerHeld());
  in.feedPointerDown({500, 500});  // a second finger is not a second pointer
  in.feedPointerMove({130, 240});
  w.frame();
  EXPECT_FALSE(in.pointerDown());
  EXPECT_EQ(in.pointerPosition(), (Vec2{130, 240}));
  EXPECT_NEAR(in.axis("Mouse X"), 3.0f, 1e-5) << "reference pixels / 10";
  EXPECT_NEAR(in.axis("Mouse Y"), 4.0f, 1e-5);
  in.feedPointerUp({130, 240});
  w.frame();
  EXPECT_TRUE(in.pointerUp());
  EXPECT_FALSE(in.pointerHeld());
  w.frame();
  EXPECT_FALSE(in.pointerUp());
  EXPECT_EQ(in.axis("Mouse X"), 0.0f);
}

TEST(Input, ATapWithinOneFrameIsSeenDownThenUp) {
  TestWorld w;
  Input& in = w->service<Input>();
  in.feedPointerDown({10, 10});
  in.feedPointerUp({10, 10});
  w.frame();
  EXPECT_TRUE(in.pointerDown());
  EXPECT_FALSE(in.pointerUp());
  w.frame();
  EXPECT_TRUE(in.pointerUp());
  w.tap({20, 20});  // the test world's own tap: down in one frame, up in the next
  EXPECT_TRUE(in.pointerUp());
  EXPECT_EQ(in.pointerPosition(), (Vec2{20, 20}));
}

TEST(Input, AxesAreInReferencePixelsOnALargerScreen) {
  TestWorld w;
  w->service<Camera>().setScreenSize(1440, 2560);  // twice the reference
  Input& in = w->service<Input>();
  in.feedPointerDown({0, 0});
  w.frame();
  in.feedPointerMove({1440, 0});
  w.frame();
  EXPECT_NEAR(in.axis("Mouse X"), 72.0f, 1e-4) << "a swipe across the screen adds up to 72";
}

TEST(Input, BackKeyLastsOneFrameAndPauseReachesTheEngine) {
  TestWorld w;
  Input& in = w->service<Input>();
  in.feedBackKey();
  w.frame();
  EXPECT_TRUE(in.backKeyPressed());
  w.frame();
  EXPECT_FALSE(in.backKeyPressed());
  w->settings().setInt("k", 7);
  in.feedPause(true);
  w.frame();
  EXPECT_TRUE(std::filesystem::exists(w.dataDir() / "settings.json")) << "a pause writes the settings";
}

}  // namespace
}  // namespace kd::test

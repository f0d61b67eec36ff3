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
  // If this press were taken, the next move would start from (500, 500) and give -37 on Mouse X
  // instead of (130 - 100) / 10 = 3.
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

TEST(Input, StepAxesHoldTheMovementSinceTheLastFrameThatRanAPhysicsStep) {
  TestWorld w;
  Input& in = w->service<Input>();
  in.feedPointerMove({0, 0});
  in.feedPointerMove({300, 0});  // hovering before the press is no stroke
  w.frame(0.02);
  in.feedPointerDown({100, 100});
  w.frame(0.005);  // the press: the physics clock carries on from the frame before
  EXPECT_EQ(in.stepAxis("Mouse X"), 0.0f);
  in.feedPointerMove({110, 100});
  w.frame(0.005);
  EXPECT_NEAR(in.stepAxis("Mouse X"), 1.0f, 1e-5);
  w.frame(0.005);  // no news, no step yet: the movement waits for the next step
  EXPECT_EQ(in.axis("Mouse X"), 0.0f);
  EXPECT_NEAR(in.stepAxis("Mouse X"), 1.0f, 1e-5);
  in.feedPointerMove({120, 130});
  w.frame(0.005);  // the step runs in this frame and sees both moves
  EXPECT_NEAR(in.stepAxis("Mouse X"), 2.0f, 1e-5);
  EXPECT_NEAR(in.stepAxis("Mouse Y"), 3.0f, 1e-5);
  w.frame(0.02);  // a frame after a step starts afresh
  EXPECT_EQ(in.stepAxis("Mouse X"), 0.0f);
}

TEST(Input, ATapWithinOneFrameIsSeenDownThenUp) {
  TestWorld w;
  Input& in = w->service<Input>();
  in.feedPointerDown({10, 10});
  // Both events arrive before one frame, so the release is held over to the next; otherwise down
  // and up would fall into the same frame.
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
  // 1440 screen pixels at twice the reference size are 720 reference pixels, and a tenth of that
  // is 72.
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
  // The changed value gives the pause something to write.
  w->settings().setInt("k", 7);
  in.feedPause(true);
  w.frame();
  EXPECT_TRUE(std::filesystem::exists(w.dataDir() / "settings.json")) << "a pause writes the settings";
}

TEST(Input, AResizeReachesTheCameraOnTheFrameThatReadsItAndIsSeenOnceByTheListener) {
  TestWorld w;
  Input& in = w->service<Input>();
  Camera& camera = w->service<Camera>();
  std::vector<std::pair<InputEventKind, Vec2>> seen;
  in.setFeedListener([&](InputEventKind kind, Vec2 position) { seen.emplace_back(kind, position); });
  const int width = camera.screenWidth(), height = camera.screenHeight();
  in.feedScreenSize(450, 800);
  in.feedScreenSize(450, 800);  // the window says it twice (size changed, resized)
  EXPECT_EQ(camera.screenWidth(), width) << "nothing changes before the frame reads it";
  EXPECT_EQ(camera.screenHeight(), height);
  w.frame();
  EXPECT_EQ(camera.screenWidth(), 450);
  EXPECT_EQ(camera.screenHeight(), 800);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, InputEventKind::Resize);
  EXPECT_EQ(seen[0].second.x, 450);
  EXPECT_EQ(seen[0].second.y, 800);
  // Fed back the way a replay does; a size of nothing is dropped.
  in.feed(InputEventKind::Resize, {1080, 1920});
  // A width of zero makes this size invalid: the camera keeps 1080 by 1920 and the listener isn't
  // told, so its count ends at two.
  in.feedScreenSize(0, 500);
  w.frame();
  EXPECT_EQ(camera.screenWidth(), 1080);
  EXPECT_EQ(camera.screenHeight(), 1920);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_NEAR(in.axis("Mouse X"), 0.0f, 1e-6) << "a resize moves no pointer";
}

}  // namespace
}  // namespace kd::test

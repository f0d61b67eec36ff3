/*
 * Drives a horizontal scroll view with simulated pointer input and checks where its content ends
 * up. Each test builds the scene with one movement type, then moves the content by dragging, by
 * velocity, by normalized position or through the scrollbar, and reads its offset through x().
 * Each pointer helper runs one frame, so the speed of a drag follows from its step and the frame
 * length.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "ui_test_helpers.h"

namespace kd::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A 400 x 400 view at the canvas centre showing a row 1200 wide, its left edge at the view's left
// edge (content x 0 .. -800 keeps the view inside the row). A scrollbar below shows the position.
class ScrollView : public ::testing::Test {
 protected:
  // Run this before x() or any use of the pointers below, which are null until then. The JSON text
  // is cut in two places: movement goes in between quotes, inertia as a bare true or false.
  void build(const std::string& movement, bool inertia = true) {
    canvas = w.load(R"({"name":"Canvas","components":[{"type":"Canvas"}],"children":[
        {"name":"View","rect":{"size":[400,400]},"components":[{"type":"Image"},
          {"type":"ScrollRect","content":"./Content","vertical":false,"movementType":")" + movement +
                    R"(","inertia":)" + (inertia ? "true" : "false") + R"(,"horizontalScrollbar":"Canvas/Bar"}],
          "children":[{"name":"Content","rect":{"anchor":[0,0.5],"pivot":[0,0.5],"size":[1200,400]}}]},
        {"name":"Bar","rect":{"anchoredPosition":[0,-300],"size":[400,20]},
          "components":[{"type":"Scrollbar","handleRect":"Canvas/Bar/Area/Handle"}],
          "children":[{"name":"Area","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"offsetMin":[0,0],"offsetMax":[0,0]},
            "children":[{"name":"Handle","rect":{"anchorMin":[0,0],"anchorMax":[0.2,1],"offsetMin":[0,0],"offsetMax":[0,0]},
                         "components":[{"type":"Image"}]}]}]}]})");
    scroll = canvas->find("View")->get<ScrollRect>();
    content = canvas->find("View/Content");
    bar = canvas->find("Bar")->get<Scrollbar>();
  }
  // Anchor and pivot are both on the left edge, so this is the distance from the view's left edge
  // to the row's: 0 at the start, 400 - 1200 = -800 at the right end.
  float x() const { return content->anchoredPosition().x; }
  // Presses at the view's centre and moves `step` canvas pixels sideways per frame.
  void drag(float step, int frames, bool release = true) {
    pointerDown(w, onCanvas(0, 0));
    // Each position is computed from the start point, not from the last move, so drag(-30, 6) ends
    // at exactly -180.
    for (int i = 1; i <= frames; ++i) pointerMove(w, onCanvas(step * static_cast<float>(i), 0));
    if (release) pointerUp(w, onCanvas(step * static_cast<float>(frames), 0));
  }

  TestWorld w;
  GameObject* canvas = nullptr;
  GameObject* content = nullptr;
  ScrollRect* scroll = nullptr;
  Scrollbar* bar = nullptr;
};

TEST_F(ScrollView, DragMovesTheContentThenItCoastsSlowingByTheDecelerationRate) {
  build("Unrestricted");
  drag(-30, 6, false);
  EXPECT_TRUE(scroll->isDragging());
  EXPECT_FLOAT_EQ(x(), -180);
  pointerUp(w, onCanvas(-180, 0));
  EXPECT_FALSE(scroll->isDragging());
  Vec2 v0 = scroll->velocity();
  float x0 = x();
  // 30 pixels per frame of 1/60 s is 1800 pixels per second, so the bound leaves a wide margin.
  EXPECT_LT(v0.x, -1000) << "the release keeps the drag's speed";
  EXPECT_EQ(v0.y, 0) << "the vertical axis is off";
  w.frames(60, kFrame);
  EXPECT_NEAR(scroll->velocity().x / v0.x, 0.135f, 1e-3f) << "one second later";
  EXPECT_LT(x(), x0 - 300) << "still coasting left";
}

TEST_F(ScrollView, VelocityCanBeSetAndStopsBelowOnePixelPerSecond) {
  build("Unrestricted");
  scroll->setVelocity({-600, 0});
  w.frame(kFrame);
  // The velocity decays before it moves the content: one frame keeps 0.135^(1/60), about 0.967, so
  // -600 becomes about -580.3 and x about -9.67.
  const float kept = -600 * std::pow(0.135f, kFrame);
  EXPECT_NEAR(scroll->velocity().x, kept, 1e-3f);
  EXPECT_NEAR(x(), kept * kFrame, 1e-3f);

  scroll->setVelocity({0.5f, 300});
  float before = x();
  w.frame(kFrame);
  EXPECT_EQ(scroll->velocity(), (Vec2{0, 0})) << "too slow to go on; vertical is off";
  EXPECT_EQ(x(), before);
}

TEST_F(ScrollView, ClampedKeepsTheViewInsideTheContent) {
  build("Clamped");
  drag(30, 4);
  EXPECT_EQ(x(), 0) << "no pulling past the left end";
  w.seconds(1);
  EXPECT_EQ(x(), 0);
  // Asks for -1200, which is 400 more than the row allows.
  drag(-100, 12);
  EXPECT_FLOAT_EQ(x(), -800) << "the right end";
  // Starts from -400, so the content has to travel another 400 before it meets the edge.
  scroll->setHorizontalNormalizedPosition(0.5f);
  scroll->setVelocity({-5000, 0});
  w.seconds(1);
  EXPECT_FLOAT_EQ(x(), -800) << "coasting ends at the edge";
  EXPECT_EQ(scroll->velocity().x, 0);
}

TEST_F(ScrollView, ElasticStretchesWithResistanceAndSpringsBack) {
  build("Elastic");
  drag(40, 5, false);
  // Pulled 200 past the left end, the content shows only part of it.
  const float shown = (1 - 1 / (200 * 0.55f / 400 + 1)) * 400;
  EXPECT_NEAR(x(), shown, 1e-2f);
  pointerUp(w, onCanvas(200, 0));
  w.seconds(1);
  EXPECT_NEAR(x(), 0, 0.5f);
  EXPECT_EQ(scroll->velocity().x, 0);
}

TEST_F(ScrollView, NormalizedPositionAndScrollbarFollowEachOther) {
  build("Elastic");
  w.frame();
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
  EXPECT_NEAR(bar->size, 1.0f / 3.0f, 1e-5f) << "the view shows a third of the row";

  // The hidden part of the row is 800 wide, so 0.75 puts the content at -600.
  scroll->setHorizontalNormalizedPosition(0.75f);
  EXPECT_FLOAT_EQ(x(), -600);
  w.frame();
  EXPECT_FLOAT_EQ(bar->value, 0.75f);
  auto& handle = canvas->find("Bar/Area/Handle")->rect();
  // The handle covers 1/3 of its area and can slide over the other 2/3, so its left anchor is 0.75
  // * 2/3 = 0.5.
  EXPECT_NEAR(handle.anchorMin.x, 0.5f, 1e-5f);
  EXPECT_NEAR(handle.anchorMax.x, 0.5f + 1.0f / 3.0f, 1e-5f);

  bar->setValue(0.25f);
  EXPECT_FLOAT_EQ(x(), -200) << "the scrollbar drives the view";

  // Grab the handle (now over canvas x -133 .. 0) and slide it half its travel to the right.
  pointerDown(w, onCanvas(-66.67f, -300));
  // The handle's travel is 400 * 2/3 = 266.67 pixels, so moving it 133.33 adds 0.5 to the value of
  // 0.25.
  pointerMove(w, onCanvas(-66.67f + 133.33f, -300));
  pointerUp(w, onCanvas(-66.67f + 133.33f, -300));
  EXPECT_NEAR(bar->value, 0.75f, 1e-3f);
  EXPECT_NEAR(x(), -600, 0.5f);
}

}  // namespace
}  // namespace kd::test

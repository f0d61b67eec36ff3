/*
 * Checks which screen points an image covers, how a root canvas and its children get their size
 * and place, and how nested canvas groups add up. Each test builds a small scene in a TestWorld
 * and asks the components directly, without sending pointer events. The hit cases count canvas
 * pixels from the centre and go through onCanvas, while the canvas test passes screen pixels as
 * they are.
 */
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "ui_test_helpers.h"

namespace kd::test {
namespace {

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique.
struct HitCase {
  const char* name;
  float rotation;
  Vec3 scale;
  Vec2 pivot;
  Vec2 point;  // canvas pixels
  bool inside;
  float padding = 0;
};

class RectHitTest : public ::testing::TestWithParam<HitCase> {};

// A 200 x 100 image at the canvas centre, turned and scaled as the case says.
TEST_P(RectHitTest, FollowsRotationScaleAndPivot) {
  const auto& c = GetParam();
  TestWorld w;
  auto* canvas = w.load(R"({"name":"Canvas","components":[{"type":"Canvas"}],
      "children":[{"name":"Box","rect":{"size":[200,100]},"components":[{"type":"Image"}]}]})");
  auto* box = canvas->find("Box");
  // The pivot is the point of the box that sits at the canvas centre. With {0, 0} the box runs
  // from 0 to 200 and 0 to 100, so {10, 10} is inside and {-10, 10} is not.
  box->rect().pivot = c.pivot;
  box->setLocalRotation(c.rotation);
  box->setLocalScale(c.scale);
  box->get<Image>()->raycastPadding = c.padding;
  EXPECT_EQ(box->get<Image>()->containsScreenPoint(onCanvas(c.point.x, c.point.y)), c.inside);
}

// Upright, the box reaches 100 sideways and 50 up, and its border counts. Turned by 45 degrees,
// {60, 60} lies about 85 along the long side, within 100, but {-60, 60} lies 85 along the short
// side, beyond 50. A padding of 20 makes the reach 120 by 70, so 68 is in and 72 is out. Scale
// applies to the padding too: (100 + 20) * 2 = 240 still covers 235.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectHitTest,
    ::testing::Values(HitCase{"upright_inside", 0, {1, 1, 1}, {0.5f, 0.5f}, {90, 0}, true},
                      HitCase{"upright_above", 0, {1, 1, 1}, {0.5f, 0.5f}, {0, 60}, false},
                      HitCase{"edge_counts", 0, {1, 1, 1}, {0.5f, 0.5f}, {100, 50}, true},
                      HitCase{"turned_90_long_side_up", 90, {1, 1, 1}, {0.5f, 0.5f}, {0, 90}, true},
                      HitCase{"turned_90_short_side_across", 90, {1, 1, 1}, {0.5f, 0.5f}, {90, 0}, false},
                      HitCase{"turned_45_along", 45, {1, 1, 1}, {0.5f, 0.5f}, {60, 60}, true},
                      HitCase{"turned_45_across", 45, {1, 1, 1}, {0.5f, 0.5f}, {-60, 60}, false},
                      HitCase{"stretched_x2", 0, {2, 1, 1}, {0.5f, 0.5f}, {180, 0}, true},
                      HitCase{"stretched_x2_beyond", 0, {2, 1, 1}, {0.5f, 0.5f}, {210, 0}, false},
                      HitCase{"pivot_corner", 0, {1, 1, 1}, {0, 0}, {10, 10}, true},
                      HitCase{"pivot_corner_left_of_it", 0, {1, 1, 1}, {0, 0}, {-10, 10}, false},
                      HitCase{"scaled_to_nothing_covers_nothing", 0, {0, 0, 1}, {0.5f, 0.5f}, {0, 0}, false},
                      // Padding grows the touch area on every side, in the element's own units.
                      HitCase{"padded_beside", 0, {1, 1, 1}, {0.5f, 0.5f}, {115, 0}, true, 20},
                      HitCase{"padded_above", 0, {1, 1, 1}, {0.5f, 0.5f}, {0, 68}, true, 20},
                      HitCase{"padded_not_further", 0, {1, 1, 1}, {0.5f, 0.5f}, {0, 72}, false, 20},
                      HitCase{"padded_and_stretched", 0, {2, 1, 1}, {0.5f, 0.5f}, {235, 0}, true, 20},
                      HitCase{"padded_but_scaled_to_nothing", 0, {0, 0, 1}, {0.5f, 0.5f}, {0, 0}, false, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Canvas, RootCanvasFitsTheScreenAndFullAnchorsFillIt) {
  TestWorld w;
  auto* canvas = w.load(R"({"name":"Canvas","components":[{"type":"Canvas"}],"children":[
      {"name":"Fill","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"offsetMin":[0,0],"offsetMax":[0,0]},
       "components":[{"type":"Image"}],
       "children":[{"name":"LeftHalf","rect":{"anchorMin":[0,0],"anchorMax":[0.5,1],"offsetMin":[0,0],"offsetMax":[0,0]},
                    "components":[{"type":"Image"}]}]},
      {"name":"Inner","components":[{"type":"Canvas","overrideSorting":true}]}]})");
  EXPECT_EQ(canvas->rectSize(), (Vec2{720, 1280}));
  // At 0.01 the 720 x 1280 canvas measures 7.2 x 12.8 world units.
  EXPECT_NEAR(canvas->lossyScale().x, 0.01f, 1e-6f);
  auto* fill = canvas->find("Fill");
  auto* half = canvas->find("Fill/LeftHalf");
  EXPECT_EQ(fill->rectSize(), (Vec2{720, 1280}));
  // The right anchor at 0.5 ends the child at half its parent's width: 720 * 0.5 = 360. That is
  // why x = 100 hits it below and x = 500 doesn't.
  EXPECT_EQ(half->rectSize(), (Vec2{360, 1280}));
  EXPECT_TRUE(fill->get<Image>()->containsScreenPoint({1, 1}));
  EXPECT_TRUE(fill->get<Image>()->containsScreenPoint({719, 1279}));
  EXPECT_TRUE(half->get<Image>()->containsScreenPoint({100, 640}));
  EXPECT_FALSE(half->get<Image>()->containsScreenPoint({500, 640}));
  EXPECT_FALSE(canvas->find("Inner")->get<Canvas>()->isRootCanvas());

  // The canvas follows the camera; the screen keeps mapping onto it the same way.
  w->service<Camera>().setPosition({3, 2, -100});
  // Gives the canvas a frame to follow the camera before its position is read.
  w.frame();
  EXPECT_NEAR(canvas->position().x, 3, 1e-5f);
  EXPECT_NEAR(canvas->position().y, 2, 1e-5f);
  // The camera is at z -100, so the canvas stands 100 units in front of it.
  EXPECT_NEAR(canvas->position().z, 0, 1e-5f);
  EXPECT_TRUE(half->get<Image>()->containsScreenPoint({100, 640}));
  EXPECT_FALSE(half->get<Image>()->containsScreenPoint({500, 640}));
}

TEST(CanvasGroups, StateMultipliesAlphaAndsFlagsAndStopsAtIgnoreParentGroups) {
  TestWorld w;
  auto* top = w.object("Top");
  auto* topGroup = top->addComponent<CanvasGroup>();
  topGroup->alpha = 0.5f;
  topGroup->interactable = false;
  auto* middle = w.object("Middle", top);
  auto* middleGroup = middle->addComponent<CanvasGroup>();
  middleGroup->alpha = 0.5f;
  middleGroup->blocksRaycasts = false;
  auto* leaf = w.object("Leaf", middle);
  auto* image = leaf->addComponent<Image>();
  image->color.a = 0.5f;

  // 0.5 * 0.5 gives 0.25, and the image's own alpha halves that again. Each flag is off in just
  // one of the two groups, which is enough to turn it off for the leaf.
  auto s = canvasGroupStateOf(*leaf);
  EXPECT_FLOAT_EQ(s.alpha, 0.25f);
  EXPECT_FALSE(s.interactable);
  EXPECT_FALSE(s.blocksRaycasts);
  EXPECT_FLOAT_EQ(image->effectiveAlpha(), 0.125f);

  // The walk up from the leaf now ends at the middle group, so only its own 0.5 is left.
  middleGroup->ignoreParentGroups = true;
  s = canvasGroupStateOf(*leaf);
  EXPECT_FLOAT_EQ(s.alpha, 0.5f);
  EXPECT_TRUE(s.interactable) << "the top group no longer counts";
  EXPECT_FALSE(s.blocksRaycasts) << "the group that ignores its parents still counts itself";

  // With the middle group skipped, its ignoreParentGroups goes too and the top group counts again.
  // Alpha is 0.5 as before, but now from the top; the two swapped flags show the difference.
  middleGroup->setEnabled(false);
  s = canvasGroupStateOf(*leaf);
  EXPECT_FLOAT_EQ(s.alpha, 0.5f) << "a disabled group neither counts nor stops the walk";
  EXPECT_FALSE(s.interactable);
  EXPECT_TRUE(s.blocksRaycasts);
}

}  // namespace
}  // namespace kd::test

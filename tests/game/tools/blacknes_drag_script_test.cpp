/*
 * Tests dragging an overlay that lives in the world rather than on the canvas: a press on its
 * collider grabs it, moves carry it in a fixed plane below the top line, and a release or an
 * application pause sends it gliding home. Position, scale and the swapped looks are checked
 * apart, as each follows its own rule on the way back.
 */
#include "game/tools/blacknes_drag_script.h"

#include <gtest/gtest.h>

#include "game/tools/taping_item.h"
#include "game/tools/tool_scene.h"

namespace tool_test {
namespace {

using kd::test::TestWorld;

constexpr float kEps = 1e-3f;

// The overlay is a world object (a 2 x 2 trigger) resting at (0, -2, 70); the top line lies at
// world y 4, so the overlay keeps below y 3.
struct OverlayWorld {
  explicit OverlayWorld(Json extra = Json::object()) {
    Json drag = {{"type", "BlacknesDragScript"}, {"draggingSpeed", 50}, {"startPosition", {0, -2, 70}}};
    // Keys in extra replace the defaults above or add to them, so a test names only what it
    // changes.
    drag.merge_patch(extra);
    // The 4 x 4 collider at scale 0.5 gives the 2 x 2 trigger.
    w.load(Json{{"objects",
                 {{{"name", "Canvas"},
                   {"components", {{{"type", "Canvas"}}}},
                   {"children", {{{"name", "TopLimit"}, {"rect", rect(0, 400, 10, 10)}}}}},
                  {{"name", "BlacknessHolder"},
                   {"position", {0, -2, 70}},
                   {"scale", {0.5, 0.5, 1}},
                   {"components", {{{"type", "BoxCollider2D"}, {"size", {4, 4}}}, drag}},
                   {"children", {{{"name", "Active"}, {"active", false}}, {{"name", "Resting"}}}}}}}});
    overlay = w->find("BlacknessHolder");
    drag_ = overlay->get<BlacknesDragScript>();
    w.frame(0.02);
  }
  kd::Input& input() { return w->service<kd::Input>(); }
  // Screen pixel of a world point.
  static kd::Vec2 screen(kd::Vec2 world) { return {world.x * 100 + 360, world.y * 100 + 640}; }

  TestWorld w;
  kd::GameObject* overlay = nullptr;
  BlacknesDragScript* drag_ = nullptr;
};

TEST(BlacknesDragScript, PressingItsColliderGrabsItInThePlane70InFrontOfTheCamera) {
  OverlayWorld o;
  // The line is at world y 4; one unit less is 3, and 3 * 100 + 640 = 940.
  EXPECT_NEAR(o.drag_->topLimitPoint().y, 940, kEps) << "always one world unit below the top line";
  o.input().feedPointerDown(OverlayWorld::screen({0, -2}));
  o.w.frame(0.02);
  ASSERT_TRUE(o.drag_->isHoldingItem) << "no tool component needed";
  o.input().feedPointerMove(OverlayWorld::screen({1.5f, 6}));
  o.w.frame(0.02);
  EXPECT_NEAR(o.overlay->position().x, 1.5f, kEps);
  // The finger asks for y 6 and is held at 3, while x follows it freely.
  EXPECT_NEAR(o.overlay->position().y, 3, kEps);
  EXPECT_NEAR(o.overlay->position().z, -30, kEps);
}

TEST(BlacknesDragScript, ReleaseGoesToScaleOneAndGlidesToZ70KeepingTheScale) {
  OverlayWorld o({{"scaleWhenGrabbed", true}, {"scaleVector", {2, 2, 1}}});
  // The overlay is also a hold-over tool whose looks swap back; a taping tool's would not.
  auto* hold = o.overlay->addComponent<HoldItemOverItem>();
  hold->swapItemGraphics = true;
  hold->activeItemGraphicsHolder = o.overlay->find("Active");
  hold->inactiveItemGraphicsHoler = o.overlay->find("Resting");
  o.input().feedPointerDown(OverlayWorld::screen({0, -2}));
  o.w.frame(0.02);
  EXPECT_EQ(o.overlay->localScale(), (kd::Vec3{2, 2, 1}));
  o.overlay->find("Active")->setActive(true);
  o.overlay->find("Resting")->setActive(false);
  o.input().feedPointerMove(OverlayWorld::screen({1, 1}));
  o.w.frame(0.02);
  o.input().feedPointerUp(OverlayWorld::screen({1, 1}));
  o.w.frame(0.02);
  EXPECT_FALSE(o.drag_->isHoldingItem);
  EXPECT_EQ(o.overlay->localScale(), (kd::Vec3{1, 1, 1})) << "not the scale it had before";
  // Changed after the release, so that a scale written at the end of the glide would be noticed.
  o.overlay->setLocalScale({0.7f, 0.7f, 1});
  // 20 frames of 0.02 give the glide 0.4 seconds to end.
  o.w.frames(20, 0.02);
  EXPECT_EQ(o.overlay->localPosition(), (kd::Vec3{0, -2, 70}));
  EXPECT_EQ(o.overlay->localScale(), (kd::Vec3{0.7f, 0.7f, 1})) << "the end of the glide leaves the scale";
  EXPECT_FALSE(o.overlay->find("Active")->activeSelf());
  EXPECT_TRUE(o.overlay->find("Resting")->activeSelf());
}

TEST(BlacknesDragScript, OnlyAHoldOverToolsLooksSwapBack) {
  OverlayWorld o;
  auto* taping = o.overlay->addComponent<TapingItem>();
  taping->swapItemGraphics = true;
  taping->activeItemGraphicsHolder = o.overlay->find("Active");
  taping->inactiveItemGraphicsHoler = o.overlay->find("Resting");
  o.overlay->find("Active")->setActive(true);
  o.overlay->setLocalPosition({1, 1, 0});
  // The overlay was never grabbed: the pause alone sends it home.
  o.drag_->OnApplicationPause(true);
  o.w.frames(20, 0.02);
  EXPECT_EQ(o.overlay->localPosition(), (kd::Vec3{0, -2, 70}));
  EXPECT_TRUE(o.overlay->find("Active")->activeSelf());
}

TEST(BlacknesDragScript, ItemDragAwakeTakesThePositionOnly) {
  OverlayWorld o;
  // Both flags start as true, so the checks below show that the call clears them.
  o.drag_->isHoldingItem = true;
  o.drag_->returningToStartPosition = true;
  o.overlay->setLocalPosition({1, 2, 3});
  o.overlay->setLocalScale({3, 3, 1});
  o.drag_->ItemDragAwake();
  EXPECT_EQ(o.drag_->startPosition, (kd::Vec3{1, 2, 3}));
  EXPECT_FALSE(o.drag_->isHoldingItem);
  EXPECT_FALSE(o.drag_->returningToStartPosition);
  o.overlay->setLocalPosition({0, 0, 0});
  o.input().feedPause(true);
  o.w.frames(20, 0.02);
  // The stored start has z 3, yet the glide ends at z 70: only x and y come from the new start
  // position.
  EXPECT_EQ(o.overlay->localPosition(), (kd::Vec3{1, 2, 70}));
  EXPECT_EQ(o.overlay->localScale(), (kd::Vec3{3, 3, 1}));
}

}  // namespace
}  // namespace tool_test

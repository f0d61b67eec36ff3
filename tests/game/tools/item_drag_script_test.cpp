/*
 * Drives the drag component through simulated touches and frames, and checks where the tool ends
 * up. While held, the tool covers speed times frame time of its way to the finger, at most all of
 * it, and is kept below a top line. After a release or a pause, a flag on the component makes it
 * glide home at speed times frame time over 1.5, until it is close enough to be put exactly there.
 * Positions come in three scales: screen pixels, canvas units with the origin at the centre, and
 * world units of 100 canvas units each.
 */
#include "game/tools/item_drag_script.h"

#include <gtest/gtest.h>

#include "game/tools/taping_item.h"
#include "game/tools/tool_scene.h"

namespace tool_test {
namespace {

using kd::test::TestWorld;

constexpr float kEps = 1e-3f;

// The tool rests at world (0, -5); the top line is at world y 4 (screen y 1040).
SceneOptions options(float speed, Json extra = Json::object()) {
  SceneOptions o;
  o.drag = {{"draggingSpeed", speed}};
  // The patch is applied last, so a key in extra replaces the default, draggingSpeed included, and
  // a null value would remove it.
  o.drag.merge_patch(extra);
  return o;
}

TEST(ItemDragScript, HeldToolCoversTheClampedFractionOfItsWayEachFrame) {
  struct Case {
    float speed;
    double dt;
    float fraction;
  };
  // The fraction is speed times dt, cut off at 1: 10 * 0.02 gives 0.2, while 100 * 0.02 gives 2
  // and must not overshoot the finger.
  for (const Case& c : {Case{10, 0.02, 0.2f}, Case{10, 1.0 / 60, 1.0f / 6}, Case{60, 1.0 / 60, 1}, Case{100, 0.02, 1}}) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " dt " << c.dt);
    ToolWorld t(options(c.speed));
    t.down(toolHome());
    ASSERT_TRUE(t.drag->isHoldingItem);
    t.input().feedPointerMove(screenOf({100, 0}));
    // Exactly one frame runs after the move, so the position shows a single step. The way is from
    // (0, -5) to (1, 0), so a fraction of 0.2 ends at (0.2, -4).
    t.w.frame(c.dt);
    const kd::Vec3 p = t.tool->position();
    EXPECT_NEAR(p.x, 1.0f * c.fraction, kEps);
    EXPECT_NEAR(p.y, -5.0f + 5.0f * c.fraction, kEps);
  }
}

TEST(ItemDragScript, TheToolStaysBelowTheTopLineAndItem6OneUnitLower) {
  for (const auto& [name, topY] : {std::pair{"Item1", 4.0f}, std::pair{"Item6", 3.0f}}) {
    SCOPED_TRACE(name);
    SceneOptions o = options(50);
    o.toolName = name;
    ToolWorld t(o);
    // The limit is in screen pixels, with world y 0 at pixel 640: world 4 gives 1040 and world 3
    // gives 940.
    EXPECT_NEAR(t.drag->topLimitPoint().y, topY * 100 + 640, kEps);
    t.down(toolHome());
    // Canvas y 620 is world 6.2, above both limits, so only y is cut off.
    t.moveTo({150, 620});
    EXPECT_NEAR(t.tool->position().x, 1.5f, kEps) << "x follows the finger";
    EXPECT_NEAR(t.tool->position().y, topY, kEps);
  }
}

TEST(ItemDragScript, ReleasedToolGlidesHomeAtZ10AndSnapsWithinAFifth) {
  ToolWorld t(options(10));
  t.tool->setLocalScale({0.8f, 0.8f, 1});
  t.drag->ItemDragAwake();  // home (0, -500) with this resting scale
  t.hold->swapItemGraphics = true;
  t.hold->activeItemGraphicsHolder = t.find("Canvas/Tools/Item1/Look");
  t.hold->inactiveItemGraphicsHoler = t.find("Canvas/Tools/Item1/Rest");
  t.tool->setLocalPosition({100, 0, 0});
  t.tool->setLocalScale({2, 2, 1});
  // The two pictures start the opposite way round from rest, so the checks at the end prove that
  // finishing the glide swaps them.
  t.find("Canvas/Tools/Item1/Look")->setActive(true);
  t.find("Canvas/Tools/Item1/Rest")->setActive(false);
  t.drag->returningToStartPosition = true;

  t.w.frame(0.02);
  // 10 * 0.02 / 1.5 is about 0.133, so one frame takes x from 100 to about 86.7.
  const float f = 10 * 0.02f / 1.5f;
  EXPECT_NEAR(t.tool->localPosition().x, 100 * (1 - f), kEps);
  EXPECT_NEAR(t.tool->localPosition().y, -500 * f, kEps);
  EXPECT_NEAR(t.tool->localPosition().z, 10 * f, kEps) << "the glide also moves z";
  EXPECT_EQ(t.tool->localScale(), (kd::Vec3{2, 2, 1})) << "the scale waits for the end of the glide";

  // Just outside the snap distance it glides on; inside it, it is put home.
  t.tool->setLocalPosition({0, -500 + 0.22f / (1 - f), 10});
  // Each frame leaves 1 - f of the distance. The start offset is chosen so that this frame leaves
  // 0.22, just over the snap distance of 0.2, and the next leaves about 0.19, which snaps.
  t.w.frame(0.02);
  EXPECT_TRUE(t.drag->returningToStartPosition);
  t.w.frame(0.02);
  EXPECT_FALSE(t.drag->returningToStartPosition);
  EXPECT_EQ(t.tool->localPosition(), (kd::Vec3{0, -500, 10}));
  EXPECT_EQ(t.tool->localScale(), (kd::Vec3{0.8f, 0.8f, 1}));
  EXPECT_FALSE(t.find("Canvas/Tools/Item1/Look")->activeSelf());
  EXPECT_TRUE(t.find("Canvas/Tools/Item1/Rest")->activeSelf());
}

TEST(ItemDragScript, AGlideOfOneAndAHalfIsAJump) {
  ToolWorld t(options(75));
  t.tool->setLocalPosition({300, 300, 0});
  t.drag->returningToStartPosition = true;
  // 75 * 0.02 is 1.5, and divided by 1.5 that is the whole way in one frame.
  t.w.frame(0.02);
  EXPECT_EQ(t.tool->localPosition(), (kd::Vec3{0, -500, 10}));
  EXPECT_FALSE(t.drag->returningToStartPosition);
}

TEST(ItemDragScript, ScaleWhileHeldAndBackOnRelease) {
  ToolWorld t(options(50, {{"scaleWhenGrabbed", true}, {"scaleVector", {1.3, 1.3, 1}}}));
  t.down(toolHome());
  EXPECT_EQ(t.tool->localScale(), (kd::Vec3{1.3f, 1.3f, 1}));
  t.up();
  EXPECT_EQ(t.tool->localScale(), (kd::Vec3{1, 1, 1}));
}

TEST(ItemDragScript, PausingDropsTheToolAndSendsItHome) {
  ToolWorld t(options(50));
  t.down(toolHome());
  t.moveTo({100, 0});
  t.input().feedPause(true);
  t.w.frame(0.02);
  EXPECT_FALSE(t.drag->isHoldingItem);
  t.steps(20);
  EXPECT_EQ(t.tool->localPosition(), (kd::Vec3{0, -500, 10}));

  // Not held: a pause (either way) restarts the glide home.
  t.tool->setLocalPosition({50, 50, 0});
  // The glide flag was cleared on arrival, so a position set by hand stays until something starts
  // a new glide.
  t.steps(2);
  EXPECT_EQ(t.tool->localPosition(), (kd::Vec3{50, 50, 0})) << "resting: nothing moves it";
  t.input().feedPause(false);
  t.steps(20);
  EXPECT_EQ(t.tool->localPosition(), (kd::Vec3{0, -500, 10}));
}

TEST(ItemDragScript, WithoutReturnToStartPositionTheToolStaysWhereItWasDropped) {
  ToolWorld t(options(50, {{"returnToStartPosition", false}}));
  t.down(toolHome());
  t.moveTo({100, 0});
  t.up();
  t.steps(10);
  EXPECT_NEAR(t.tool->position().x, 1, kEps);
  // The flag is set by the release even though no glide runs, so it does not prove that the tool
  // is moving.
  EXPECT_TRUE(t.drag->returningToStartPosition);
}

TEST(ItemDragScript, ADisabledComponentFreezesAndResumesItsGlide) {
  ToolWorld t(options(10));
  t.tool->setLocalPosition({0, 0, 0});
  t.drag->returningToStartPosition = true;
  t.steps(2);
  t.drag->setEnabled(false);
  const kd::Vec3 frozen = t.tool->localPosition();
  t.down(toolHome());
  t.steps(10);
  EXPECT_EQ(t.tool->localPosition(), frozen);
  EXPECT_FALSE(t.drag->isHoldingItem);
  t.up();
  t.drag->setEnabled(true);
  // Disabling keeps the glide flag, so enabling is enough to go on. With frames of 0.02 s, speed
  // 10 needs about 55 of them to bring 500 units under 0.2, hence the long wait.
  t.steps(60);
  EXPECT_EQ(t.tool->localPosition(), (kd::Vec3{0, -500, 10}));
}

TEST(ItemDragScript, WithoutATopLineTheStartFailsAndTheToolIsPinnedToTheBottom) {
  TestWorld w;
  w.load(R"({"name": "Tool", "components": [{"type": "ItemDragScript", "draggingSpeed": 50}, {"type": "PotionScript"}]})");
  w.frame(0.02);
  EXPECT_TRUE(w.logged("no object \"Canvas/TopLimit\""));
  auto* drag = w->find("Tool")->get<ItemDragScript>();
  EXPECT_EQ(drag->topLimitPoint(), (kd::Vec3{}));
  // Called directly because this scene has no canvas or picture to receive a touch. The potion
  // piece beside the component is what allows the grab.
  drag->onPointerDown({});
  w->service<kd::Input>().feedPointerMove({360, 900});
  w.frame(0.02);
  // The missing line leaves the limit at zero, so the finger's y of 900 is cut to pixel 0, which
  // is (0 - 640) / 100 = -6.4 in world units.
  EXPECT_NEAR(w->find("Tool")->position().y, -6.4f, kEps) << "screen y 0";
}

// Which sibling components make a tool grabbable.
TEST(ItemDragScript, OnlyUnfinishedToolsAndGamePiecesCanBeGrabbed) {
  struct Case {
    const char* what;
    Json components;
    bool unfinished;  // give the tool component one open target
    bool grabbable;
  };
  const Json hold = {{"type", "HoldItemOverItem"}}, taping = {{"type", "TapingItem"}};
  const Json potion = {{"type", "PotionScript"}}, bone = {{"type", "BonePartScript"}};
  // One open tool component or one piece is enough. A finished tool does not block a piece on the
  // same object, but is not grabbable by itself.
  const Case cases[] = {
      {"hold-over, open", {hold}, true, true},
      {"hold-over, finished", {hold}, false, false},
      {"taping, open", {taping}, true, true},
      {"taping, finished", {taping}, false, false},
      {"potion piece", {potion}, false, true},
      {"bone piece", {bone}, false, true},
      {"finished hold-over on a potion piece", {hold, potion}, false, true},
      {"open hold-over beside an open taping tool", {hold, taping}, true, true},
      {"nothing beside it", Json::array(), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld w;
    Json components = c.components;
    components.push_back({{"type", "ItemDragScript"}, {"draggingSpeed", 50}});
    components.push_back(image("tool_sponge.svg"));
    w.load(Json{{"objects",
                 {{{"name", "Canvas"},
                   {"components", {{{"type", "Canvas"}}}},
                   {"children",
                    {{{"name", "TopLimit"}, {"rect", rect(0, 400, 10, 10)}},
                     {{"name", "Tool"}, {"rect", rect(0, -500, 130, 130)}, {"components", components}}}}}}}});
    kd::GameObject* tool = w->find("Canvas/Tool");
    // A single target, marked done or open before the first frame runs.
    if (auto* h = tool->get<HoldItemOverItem>()) h->itemsDone = {!c.unfinished};
    if (auto* tp = tool->get<TapingItem>()) tp->itemsDone = {!c.unfinished};
    w.frame(0.02);
    w->service<kd::Input>().feedPointerDown(screenOf({0, -500}));
    w.frame(0.02);
    w->service<kd::Input>().feedPointerMove(screenOf({0, 0}));
    w.frame(0.02);
    EXPECT_EQ(tool->get<ItemDragScript>()->isHoldingItem, c.grabbable);
    // Speed 50 covers the whole way in one 0.02 s frame, so a grabbed tool is already at the
    // finger, and any other still rests at -5.
    EXPECT_NEAR(tool->position().y, c.grabbable ? 0.0f : -5.0f, kEps);
  }
}

}  // namespace
}  // namespace tool_test

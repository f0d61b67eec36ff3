/*
 * Checks which object counts as topmost, first through physics point queries and then through the
 * draw-order functions directly. The point tests stack overlapping boxes, ask for the collider at
 * a world point and change one thing at a time, so each expectation builds on the state left by
 * the steps before it. The sorting order of the canvas decides first; equal orders fall back to
 * the hierarchy, where parents come before children and earlier siblings before later ones.
 */
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/physics2d/collider_pointer_router.h"
#include "platform/ui/draw_order.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/ui/canvas.h"
#include "support/test_world.h"
#include "trigger_recorder.h"

namespace kd::test {
namespace {

// The query takes screen positions, while the tests think in world units.
Vec2 screenOf(Engine& e, Vec2 world) { return e.service<Camera>().worldToScreen({world.x, world.y, 0}).xy(); }

std::string nameAt(Engine& e, Vec2 world) {
  Collider2D* c = e.service<Physics2D>().topmostAt(screenOf(e, world));
  return c ? c->gameObject().name() : "(none)";
}

TEST(PointQuery, TopmostFollowsHierarchyOrder) {
  TestWorld w;
  Engine& e = w.engine();
  GameObject* panel = boxObject(e, "Panel", {0, 0}, {4, 4});
  GameObject* a = boxObject(e, "A", {0, 0}, {2, 2}, panel);
  boxObject(e, "A1", {0.5f, 0}, {0.5f, 0.5f}, a);
  GameObject* b = boxObject(e, "B", {-0.5f, 0}, {2, 2}, panel);

  // B covers x from -1.5 to 0.5 and A1 from 0.25 to 0.75, so both contain this point.
  EXPECT_EQ(nameAt(e, {0.5f, 0}), "B") << "a later sibling draws above an earlier one and its children";
  EXPECT_EQ(nameAt(e, {0.6f, 0}), "A1") << "B ends at x = 0.5";
  EXPECT_EQ(nameAt(e, {1.5f, 1.5f}), "Panel");
  EXPECT_EQ(nameAt(e, {5, 0}), "(none)");
  EXPECT_EQ(nameAt(e, {0.4f, 0}), "B");
  b->setAsFirstSibling();
  EXPECT_EQ(nameAt(e, {0.4f, 0}), "A1") << "children draw after their parent";
  // Only A1's own collider is switched off; its parent A can still be hit.
  a->find("A1")->get<BoxCollider2D>()->setEnabled(false);
  EXPECT_EQ(nameAt(e, {0.4f, 0}), "A");
  a->setActive(false);
  EXPECT_EQ(nameAt(e, {0.4f, 0}), "B");
  b->destroy();
  EXPECT_EQ(nameAt(e, {0.4f, 0}), "Panel") << "waiting for destruction counts as gone";
}

TEST(PointQuery, CanvasSortingOrderComesBeforeHierarchy) {
  TestWorld w;
  Engine& e = w.engine();
  GameObject* back = e.createObject("Back");
  back->addComponent<Canvas>()->sortingOrder = 5;
  GameObject* front = e.createObject("Front");
  front->addComponent<Canvas>();
  // Canvas children are in canvas pixels; both canvases lie over the camera.
  boxObject(e, "OnBack", {0, 0}, {100, 100}, back);
  boxObject(e, "OnFront", {0, 0}, {100, 100}, front);
  boxObject(e, "NoCanvas", {0, 0}, {1, 1});
  // The canvas centre in world units, where the canvas boxes overlap.
  Vec2 centre = front->position().xy();
  EXPECT_EQ(nameAt(e, centre), "OnBack");

  GameObject* popups = e.createObject("PopUps", front);
  auto* nested = popups->addComponent<Canvas>();
  nested->sortingOrder = 99;  // ignored without overrideSorting: the root canvas's order holds
  boxObject(e, "Popup", {0, 0}, {100, 100}, popups);
  EXPECT_EQ(nameAt(e, centre), "OnBack");
  nested->overrideSorting = true;
  EXPECT_EQ(nameAt(e, centre), "Popup");
  // A disabled canvas no longer lifts its children, so the root's order of 0 holds again, below
  // Back's 5.
  nested->setEnabled(false);
  EXPECT_EQ(nameAt(e, centre), "OnBack");

  back->get<Canvas>()->sortingOrder = 0;
  EXPECT_EQ(nameAt(e, centre), "NoCanvas") << "same order: the later root wins";
}

TEST(DrawOrder, SortsBackToFrontAndComparesPairs) {
  TestWorld w;
  Engine& e = w.engine();
  GameObject* root1 = e.createObject("Root1");
  GameObject* child = e.createObject("Child", root1);
  GameObject* grandchild = e.createObject("Grandchild", child);
  GameObject* sibling = e.createObject("Sibling", root1);
  GameObject* root2 = e.createObject("Root2");
  GameObject* layered = e.createObject("Layered", root1);
  auto* canvas = layered->addComponent<Canvas>();
  canvas->overrideSorting = true;
  // Below the default 0, so Layered sorts even before its own parent.
  canvas->sortingOrder = -1;

  std::vector<GameObject*> objects{root2, grandchild, sibling, layered, root1, child};
  sortInDrawOrder(objects);
  EXPECT_EQ(objects, (std::vector<GameObject*>{layered, root1, child, grandchild, sibling, root2}));
  EXPECT_TRUE(drawsAbove(*grandchild, *child));
  EXPECT_FALSE(drawsAbove(*child, *grandchild));
  EXPECT_TRUE(drawsAbove(*sibling, *grandchild));
  // The comparison is strict: an object is not above itself.
  EXPECT_FALSE(drawsAbove(*root1, *root1));
  EXPECT_EQ(sortingOrderOf(*layered), -1);
  EXPECT_EQ(sortingOrderOf(*grandchild), 0);
}

}  // namespace
}  // namespace kd::test

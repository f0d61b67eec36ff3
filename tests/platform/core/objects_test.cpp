/*
 * Object lookup, world transforms, rect layout and cloning are checked on small hierarchies with
 * results that can be worked out by hand. Each test builds its own world, so names and paths
 * cannot clash between tests.
 */
#include <gtest/gtest.h>

#include "platform/core/object_dump.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace kd::test {
namespace {

TEST(Objects, FindByNamePathAndTagAndSiblingOrder) {
  TestWorld w;
  auto* canvas = w.object("Canvas");
  auto* popups = w.object("PopUps", canvas);
  auto* rate = w.object("PopUpRate", popups);
  auto* other = w.object("Other", popups);
  rate->setTag("Popup");
  EXPECT_EQ(w->find("Canvas/PopUps/PopUpRate"), rate);
  EXPECT_EQ(w->find("PopUps/Other"), other) << "paths may start below the roots";
  EXPECT_EQ(w->findByName("Other"), other);
  EXPECT_EQ(w->findWithTag("Popup"), rate);
  // A ".." segment goes up to the parent, so this path enters PopUps, returns to Canvas and enters
  // it again.
  EXPECT_EQ(canvas->find("PopUps/../PopUps/PopUpRate"), rate);
  rate->setAsLastSibling();
  // PopUpRate was created before Other; moved to the end, it now has index 1 of two.
  EXPECT_EQ(popups->child(1), rate);
  EXPECT_EQ(rate->path(), "Canvas/PopUps/PopUpRate");
  popups->setActive(false);
  EXPECT_FALSE(rate->activeInHierarchy());
  EXPECT_TRUE(rate->activeSelf());
  EXPECT_EQ(w->findByName("Other"), nullptr) << "inactive objects are not found by name";
}

TEST(Objects, WorldTransformFollowsParentRotationAndScale) {
  TestWorld w;
  auto* parent = w.object("P");
  parent->setLocalPosition({10, 0, 5});
  parent->setLocalRotation(90);
  parent->setLocalScale({2, 2, 1});
  auto* child = w.object("C", parent);
  child->setLocalPosition({1, 0, 1});
  // Scale comes first, then rotation, then the offset: (1, 0) doubles to (2, 0), turns by 90
  // degrees to (0, 2) and lands at (10, 2). For z, 1 times scale 1 plus 5 gives 6.
  Vec3 p = child->position();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 6, 1e-4);
  // Setting a world position has to run the parent's transform backwards, so reading it again
  // gives the same point.
  child->setPosition({0, 0, 0});
  EXPECT_NEAR(child->position().x, 0, 1e-4);
  EXPECT_NEAR(child->position().y, 0, 1e-4);
}

TEST(Objects, RectAnchorsPivotAndOffsetsAreOneModel) {
  TestWorld w;
  auto* parent = w.object("Panel");
  parent->setHasRect(true);
  parent->rect().sizeDelta = {400, 200};
  auto* fill = w.object("Fill", parent);
  fill->setHasRect(true);
  // Anchors at opposite corners with zero offsets tie the rect to its parent's edges, so it takes
  // the full 400 by 200 and stays centred.
  fill->rect().anchorMin = {0, 0};
  fill->rect().anchorMax = {1, 1};
  fill->rect().setOffsetMin({0, 0});
  fill->rect().setOffsetMax({0, 0});
  EXPECT_EQ(fill->rectSize(), (Vec2{400, 200}));
  EXPECT_EQ(fill->localPosition().xy(), (Vec2{0, 0}));
  auto* corner = w.object("Corner", parent);
  corner->setHasRect(true);
  corner->rect().anchorMin = corner->rect().anchorMax = {1, 1};
  corner->rect().pivot = {1, 1};
  corner->rect().sizeDelta = {50, 50};
  corner->setAnchoredPosition({-10, -10});
  // The anchor at the top right corner lies at (200, 100) from the panel's centre, and (-10, -10)
  // from there is (190, 90). Moving the object to local (0, 0) turns the same sum round and gives
  // (-200, -100).
  EXPECT_EQ(corner->localPosition().xy(), (Vec2{190, 90}));
  corner->setLocalPosition({0, 0, 3});
  EXPECT_EQ(corner->anchoredPosition(), (Vec2{-200, -100}));
}

TEST(Objects, CloneCopiesFieldsAndPointsInnerReferencesAtTheCopy) {
  TestWorld w;
  w.load(R"({"name":"Elsewhere"})");
  auto* tool = w.load(R"({"name":"Tool","components":[{"type":"FieldHolder","count":3,"self":".","targets":["./Spot","Elsewhere"]}],
      "children":[{"name":"Spot","components":[{"type":"Probe","label":"spot"}]}]})");
  Vec3 at{5, 6, 0};
  auto* copy = w->clone(*tool, nullptr, &at);
  auto* h = copy->get<FieldHolder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->count, 3);
  // References into the cloned tree move to the copy: "." becomes the copy and "./Spot" its own
  // child. "Elsewhere" lies outside the tree, so the copy shares that target with the source.
  EXPECT_EQ(h->self.get(), copy);
  EXPECT_EQ(h->targets[0].get(), copy->find("Spot"));
  EXPECT_EQ(h->targets[1].get(), w->find("Elsewhere"));
  EXPECT_EQ(copy->position(), at);
  auto dump = dumpObject(*copy);
  EXPECT_EQ(dump["components"][0]["fields"]["count"], 3);
  EXPECT_EQ(dump["children"][0]["name"], "Spot");
}

}  // namespace
}  // namespace kd::test

// World transforms, rect sizes and active-in-hierarchy states are cached; every change that can
// move an object (its own, a parent's, a new parent) is seen by the next read.
#include <gtest/gtest.h>

#include <functional>

#include "support/test_world.h"

namespace kd {
namespace {

::testing::AssertionResult near(Vec3 got, Vec3 want) {
  // Rotations leave small rounding errors, so points closer than 0.0001 count as equal.
  if (distance(got, want) < 1e-4f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x << ", "
                                       << want.y << ", " << want.z << ")";
}

TEST(TransformCache, EveryKindOfMoveReachesTheChildsWorldPosition) {
  test::TestWorld w;
  GameObject* grand = w.object("Grand");
  GameObject* parent = w.object("Parent", grand);
  GameObject* child = w.object("Child", parent);
  GameObject* other = w.object("Other");
  child->setLocalPosition({1, 0, 0});
  // The rows build on each other and must stay in this order, since each change starts from the
  // state the previous one left. For example, (2, 5) doubles to (4, 10) under the grandparent's
  // scale, and its 90 degree turn then gives (-10, 4). Reparenting with false keeps the local
  // position (2, 0, 0); with true it keeps the world position (3, 1, 0).
  const struct {
    const char* what;
    std::function<void()> change;
    Vec3 want;
  } cases[] = {
      {"the child moves", [&] { child->setLocalPosition({2, 0, 0}); }, {2, 0, 0}},
      {"the parent moves", [&] { parent->setLocalPosition({0, 5, 0}); }, {2, 5, 0}},
      {"the grandparent scales", [&] { grand->setLocalScale({2, 2, 1}); }, {4, 10, 0}},
      {"the grandparent turns", [&] { grand->setLocalRotation(90); }, {-10, 4, 0}},
      {"a new parent", [&] { child->setParent(other, false); }, {2, 0, 0}},
      {"the new parent moves", [&] { other->setLocalPosition({1, 1, 0}); }, {3, 1, 0}},
      {"back under the old one, keeping the world place", [&] { child->setParent(parent, true); }, {3, 1, 0}},
      {"the old grandparent moves", [&] { grand->setLocalPosition({1, 0, 0}); }, {4, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    (void)child->position();  // the cache is filled before each change
    c.change();
    EXPECT_TRUE(near(child->position(), c.want));
  }
}

TEST(TransformCache, AParentsRectReachesTheChildsSizeAndPlace) {
  test::TestWorld w;
  GameObject* panel = w.object("Panel");
  panel->setHasRect(true);
  panel->rect().sizeDelta = {200, 100};
  GameObject* bar = w.object("Bar", panel);
  bar->setHasRect(true);
  // The anchors span the panel's bottom edge, so the width is the panel's plus 0 and the height is
  // its own 10. The edge lies half the panel's height below the centre: -50 at height 100, -20 at
  // height 40.
  bar->rect().anchorMin = {0, 0};
  bar->rect().anchorMax = {1, 0};
  bar->rect().sizeDelta = {0, 10};
  EXPECT_EQ(bar->rectSize(), Vec2(200, 10));
  EXPECT_TRUE(near(bar->position(), {0, -50, 0}));
  // This writes straight through the rect reference without calling a setter on the panel, and the
  // child's next size and position must still reflect it.
  panel->rect().sizeDelta = {300, 40};
  EXPECT_EQ(bar->rectSize(), Vec2(300, 10));
  EXPECT_TRUE(near(bar->position(), {0, -20, 0}));
}

TEST(TransformCache, ActiveInHierarchyFollowsParentsAndNewParents) {
  test::TestWorld w;
  GameObject* parent = w.object("Parent");
  GameObject* child = w.object("Child", parent);
  GameObject* closed = w.object("Closed");
  closed->setActive(false);
  EXPECT_TRUE(child->activeInHierarchy());
  parent->setActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  parent->setActive(true);
  EXPECT_TRUE(child->activeInHierarchy());
  // The child's own flag is untouched; it turns inactive only because its new parent is.
  child->setParent(closed);
  EXPECT_FALSE(child->activeInHierarchy());
  // The source is inactive in the hierarchy at this point, so a copy that inherited the cached
  // state instead of working it out under its new parent would fail here.
  GameObject* clone = w->clone(*child, parent);
  EXPECT_TRUE(clone->activeInHierarchy()) << "a copy under an active parent";
  EXPECT_FALSE(child->activeInHierarchy());
}

}  // namespace
}  // namespace kd

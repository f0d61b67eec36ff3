/*
 * Builds small scenes, runs frames and checks which enter, stay and leave notices reach the
 * recorders on both sides of a pair. Changes to colliders take effect for notices only at the next
 * physics step, so the tests make a change, run a frame and then read. Reading with take() empties
 * the event list, so an expectation covers what came since the last take(), while stay counts add
 * up over the whole test. The table-driven tests build a new world for each case, so no contact
 * carries over from one case to the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "platform/physics2d/box_collider_2d.h"
#include "platform/physics2d/circle_collider_2d.h"
#include "platform/physics2d/physics_world_2d.h"
#include "support/test_world.h"
#include "trigger_recorder.h"

namespace kd::test {
namespace {

constexpr double kStep = 0.02;  // one frame of this length runs exactly one physics step

struct ShapeCase {
  const char* name;
  bool moverIsCircle;
  bool fixedIsCircle;
  Vec2 touching;  // mover positions; the fixed shape (unit box or radius 0.5) sits at the origin
  Vec2 apart;
};

GameObject* makeShape(Engine& e, const std::string& name, bool circle, Vec2 at) {
  return circle ? circleObject(e, name, at, 0.5f) : boxObject(e, name, at, {1, 1});
}

TEST(Triggers, ShapesEnterStayAndLeaveAsTheyMove) {
  // The positions lie just either side of contact. Two unit boxes touch below a centre distance of
  // 1. The circles are 0.99 apart at (0.70, 0.70) and about 1.02 at (0.72, 0.72), against radii
  // adding up to 1. At the corner, (0.84, 0.84) is about 0.48 from the box corner (0.5, 0.5),
  // inside the radius of 0.5, and (0.88, 0.88) is about 0.54 away.
  const ShapeCase cases[] = {
      {"box-box", false, false, {0.99f, 0}, {1.01f, 0}},
      {"circle-circle", true, true, {0.70f, 0.70f}, {0.72f, 0.72f}},
      {"circle-box edge", true, false, {0, -0.99f}, {0, -1.01f}},
      // The box's corner region: the bounds overlap, the shapes don't.
      {"circle-box corner", true, false, {0.84f, 0.84f}, {0.88f, 0.88f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    GameObject* fixed = makeShape(w.engine(), "Fixed", c.fixedIsCircle, {0, 0});
    GameObject* mover = makeShape(w.engine(), "Mover", c.moverIsCircle, c.apart);
    w.frame(kStep);
    EXPECT_TRUE(recorder(fixed).take().empty());

    mover->setPosition({c.touching.x, c.touching.y, 0});
    w.frame(kStep);
    EXPECT_EQ(recorder(fixed).take(), Events{"enter Mover"});
    EXPECT_EQ(recorder(mover).take(), Events{"enter Fixed"});
    EXPECT_EQ(recorder(fixed).staysWith("Mover"), 1) << "the entering step stays too";
    w.frame(kStep);
    EXPECT_TRUE(recorder(fixed).take().empty());
    EXPECT_EQ(recorder(fixed).staysWith("Mover"), 2);
    EXPECT_EQ(recorder(mover).staysWith("Fixed"), 2);

    mover->setPosition({c.apart.x, c.apart.y, 0});
    // The first frame brings the leave; the second would show a repeated leave or a stray stay,
    // which is why the stay count is still 2 below.
    w.frame(kStep);
    w.frame(kStep);
    EXPECT_EQ(recorder(fixed).take(), Events{"leave Mover"});
    EXPECT_EQ(recorder(mover).take(), Events{"leave Fixed"});
    EXPECT_EQ(recorder(fixed).staysWith("Mover"), 2);
  }
}

struct PlacementCase {
  const char* name;
  Vec2 size;
  float rotation;
  Vec2 scale;
  Vec2 probe;  // centre of a 0.1 x 0.1 probe box
  bool overlaps;
  bool centreInside;  // Collider2D::overlapPoint at the probe's centre
};

TEST(Triggers, RotatedAndScaledBoxesOverlapByTheirTrueShape) {
  // The probe reaches 0.05 from its centre. At (0.54, 0.54) it starts at 0.49 and so cuts the unit
  // box's corner at 0.5, though its centre is outside. Turned by 45 degrees, the box reaches only
  // points with |x| + |y| up to about 0.71, and the probe's nearest corner has 0.98. A scale of 2
  // or -2 gives a half width of 1, which takes in 0.9; a further turn by 90 degrees moves that
  // reach to the y axis.
  const PlacementCase cases[] = {
      {"thin box, level", {3, 0.1f}, 0, {1, 1}, {0, 1.2f}, false, false},
      {"thin box, upright", {3, 0.1f}, 90, {1, 1}, {0, 1.2f}, true, true},
      {"thin box, diagonal", {3, 0.1f}, 45, {1, 1}, {0.9f, 0.9f}, true, true},
      {"unit box, corner", {1, 1}, 0, {1, 1}, {0.54f, 0.54f}, true, false},
      {"unit box turned 45, same spot", {1, 1}, 45, {1, 1}, {0.54f, 0.54f}, false, false},
      {"unit box, short of the probe", {1, 1}, 0, {1, 1}, {0.9f, 0}, false, false},
      {"unit box stretched x2", {1, 1}, 0, {2, 1}, {0.9f, 0}, true, true},
      {"unit box mirrored x2", {1, 1}, 0, {-2, 1}, {0.9f, 0}, true, true},
      {"stretched then turned 90", {1, 1}, 90, {2, 1}, {0.9f, 0}, false, false},
      {"stretched then turned 90, above", {1, 1}, 90, {2, 1}, {0, 0.9f}, true, true},
      {"zero scale", {1, 1}, 0, {0, 1}, {0, 0}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    GameObject* box = boxObject(w.engine(), "Box", {0, 0}, c.size);
    box->setLocalRotation(c.rotation);
    box->setLocalScale({c.scale.x, c.scale.y, 1});
    GameObject* probe = boxObject(w.engine(), "Probe", c.probe, {0.1f, 0.1f});
    w.frame(kStep);
    // The boxes are in place before the first step, so an overlap shows as an enter in that step,
    // and an empty log means the shapes don't touch.
    EXPECT_EQ(!recorder(probe).take().empty(), c.overlaps);
    EXPECT_EQ(box->get<BoxCollider2D>()->overlapPoint(c.probe), c.centreInside);
  }
}

TEST(Triggers, AChildUnderACanvasScaleIsMeasuredInWorldUnits) {
  TestWorld w;
  w.load(R"({"name":"Canvas","scale":[0.01,0.01,1],"children":[
      {"name":"Target","position":[300,0],
       "components":[{"type":"BoxCollider2D","size":[100,100],"offset":[20,0]},{"type":"TriggerRecorder"}]}]})");
  GameObject* target = w->find("Canvas/Target");
  auto* collider = target->get<BoxCollider2D>();
  // Read before any frame has run. The centre is (300 + 20) * 0.01 = 3.2 and the half width 50 *
  // 0.01 = 0.5, which gives 2.7 to 3.7.
  Bounds2D b = collider->bounds();
  EXPECT_NEAR(b.min.x, 2.7f, 1e-4f);
  EXPECT_NEAR(b.max.x, 3.7f, 1e-4f);
  EXPECT_NEAR(b.min.y, -0.5f, 1e-4f);
  EXPECT_NEAR(b.max.y, 0.5f, 1e-4f);
  EXPECT_TRUE(collider->overlapPoint({3.65f, 0.45f}));
  EXPECT_FALSE(collider->overlapPoint({3.75f, 0}));

  // The tool's left edge is at 3.65, just inside the target's right edge at 3.7; moved to 4.25,
  // its edge is at 3.75 and clear of it.
  GameObject* tool = boxObject(w.engine(), "Tool", {4.15f, 0}, {1, 1});
  w.frame(kStep);
  EXPECT_EQ(recorder(target).take(), Events{"enter Tool"});
  tool->setPosition({4.25f, 0, 0});
  w.frame(kStep);
  EXPECT_EQ(recorder(target).take(), Events{"leave Tool"});
  // Scaling the canvas rebuilds the shape: at world scale 0.02 the box reaches past x = 7.
  w->find("Canvas")->setLocalScale({0.02f, 0.02f, 1});
  // The target now spans 5.4 to 7.4 and the tool begins at 7.1. With the old shape, ending at 3.7,
  // there would be no enter.
  tool->setPosition({7.6f, 0, 0});
  w.frame(kStep);
  EXPECT_EQ(recorder(target).take(), Events{"enter Tool"});
}

TEST(Triggers, DisablingOrDeactivatingEndsWithLeaveAtTheNextStep) {
  TestWorld w;
  GameObject* a = boxObject(w.engine(), "A", {0, 0}, {1, 1});
  GameObject* b = boxObject(w.engine(), "B", {0.5f, 0}, {1, 1});
  w.frame(kStep);
  recorder(a).take();
  recorder(b).take();

  a->get<BoxCollider2D>()->setEnabled(false);
  EXPECT_TRUE(recorder(b).events.empty()) << "nothing happens before the next step";
  w.frame(kStep);
  EXPECT_EQ(recorder(a).take(), Events{"leave B"}) << "the object's other components still hear it";
  EXPECT_EQ(recorder(b).take(), Events{"leave A"});
  w.frame(kStep);
  // The one stay dates from the first frame; neither the step that sent the leave nor the one
  // after it adds another.
  EXPECT_EQ(recorder(b).staysWith("A"), 1);

  a->get<BoxCollider2D>()->setEnabled(true);
  w.frame(kStep);
  EXPECT_EQ(recorder(b).take(), Events{"enter A"});
  // Drops A's own "enter B", so that the next check on A sees the leave alone.
  recorder(a).take();

  // Unlike disabling the collider above, this silences the whole object, so only A hears of the
  // end.
  b->setActive(false);
  w.frame(kStep);
  EXPECT_EQ(recorder(a).take(), Events{"leave B"});
  EXPECT_TRUE(recorder(b).take().empty()) << "an inactive object hears nothing";
  b->setActive(true);
  w.frame(kStep);
  EXPECT_EQ(recorder(a).take(), Events{"enter B"});
  EXPECT_EQ(recorder(b).take(), Events{"enter A"});
}

// Every kind of change that moves or resizes a collider's shape, each from apart to touching and
// back: the box "Mover" sits 3 units right of "Fixed" under "Parent"; "Other" is a second parent.
struct ShapeChange {
  const char* name;
  std::function<void(GameObject& parent, GameObject& other, GameObject& mover, bool touch)> apply;
};

TEST(Triggers, EveryChangeOfAShapeIsSeenAtTheNextStep) {
  // Two unit boxes touch when their centres are less than 1 apart, and most cases bring the mover
  // to x = 0.9. Parent, offset and reparenting do it with 3 - 2.1 = 0.9, the last because the
  // mover keeps its local place under "Other" at -2.1. Scaling by 0.19 puts the left edge at
  // 0.475, and a width of 5.2 puts it at 3 - 2.6 = 0.4, both short of the fixed box's edge at 0.5.
  const ShapeChange changes[] = {
      {"moved", [](GameObject&, GameObject&, GameObject& m, bool t) { m.setLocalPosition({t ? 0.9f : 3.0f, 0, 0}); }},
      {"parent moved", [](GameObject& p, GameObject&, GameObject&, bool t) { p.setLocalPosition({t ? -2.1f : 0, 0, 0}); }},
      {"parent scaled", [](GameObject& p, GameObject&, GameObject&, bool t) {
         const float s = t ? 0.19f : 1.0f;  // the box's left edge at 2.5 * s
         p.setLocalScale({s, s, 1});
       }},
      {"parent turned", [](GameObject& p, GameObject&, GameObject&, bool t) {
         p.setLocalPosition({t ? 0.9f : 0, t ? -3.0f : 0, 0});
         p.setLocalRotation(t ? 90.0f : 0);  // the box's centre turns from (3, 0) to (0.9, 0)
       }},
      {"reparented", [](GameObject& p, GameObject& o, GameObject& m, bool t) { m.setParent(t ? &o : &p, false); }},
      {"resized", [](GameObject&, GameObject&, GameObject& m, bool t) {
         m.get<BoxCollider2D>()->setSize(t ? Vec2{5.2f, 1} : Vec2{1, 1});
       }},
      {"offset", [](GameObject&, GameObject&, GameObject& m, bool t) {
         m.get<BoxCollider2D>()->setOffset(t ? Vec2{-2.1f, 0} : Vec2{0, 0});
       }},
      {"enabled", [](GameObject&, GameObject&, GameObject& m, bool t) {
         // The mover is put within reach in both directions, so only the enabled flag decides
         // whether the boxes touch. The activation case works the same way.
         m.setLocalPosition({0.9f, 0, 0});
         m.get<BoxCollider2D>()->setEnabled(t);
       }},
      {"parent activated", [](GameObject& p, GameObject&, GameObject& m, bool t) {
         m.setLocalPosition({0.9f, 0, 0});
         p.setActive(t);
       }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    TestWorld w;
    GameObject* fixed = boxObject(w.engine(), "Fixed", {0, 0}, {1, 1});
    GameObject* parent = w.engine().createObject("Parent");
    GameObject* other = w.engine().createObject("Other");
    other->setLocalPosition({-2.1f, 0, 0});
    GameObject* mover = boxObject(w.engine(), "Mover", {3, 0}, {1, 1}, parent);
    // The apart state has to be set before the first step. The last two cases place the mover at
    // 0.9 and rely on it being disabled or inactive to stay silent.
    change.apply(*parent, *other, *mover, false);
    w.frame(kStep);
    EXPECT_TRUE(recorder(fixed).take().empty());
    // The second round shows that a change is still noticed after the pair has already met and
    // parted once.
    for (int round = 0; round < 2; ++round) {
      change.apply(*parent, *other, *mover, true);
      w.frame(kStep);
      EXPECT_EQ(recorder(fixed).take(), Events{"enter Mover"}) << "round " << round;
      w.frame(kStep);
      EXPECT_TRUE(recorder(fixed).take().empty()) << "round " << round;
      change.apply(*parent, *other, *mover, false);
      w.frame(kStep);
      EXPECT_EQ(recorder(fixed).take(), Events{"leave Mover"}) << "round " << round;
    }
  }
}

// Changes above a collider's own object that move it through the UI rects: "Mover" is anchored to
// the right edge of "Panel", which fills "Canvas" (4 x 1, at the origin); "Fixed" sits at x = 5.
struct RectChange {
  const char* name;
  std::function<void(GameObject& canvas, GameObject& mover, bool touch)> apply;
};

TEST(Triggers, AColliderFollowsTheRectsAndObjectsAboveIt) {
  // Each case brings the mover's centre from x = 2 to 4.6: half of 9.2, or 2 + 2.6. Its right edge
  // is then at 5.1, past the fixed box's left edge at 4.5; at the start it ends at 2.5.
  const RectChange changes[] = {
      {"canvas widened, the panel stretching with it", [](GameObject& c, GameObject&, bool t) {
         c.rect().sizeDelta = {t ? 9.2f : 4.0f, 1};  // the panel's right edge at 4.6
       }},
      {"anchored position", [](GameObject&, GameObject& m, bool t) { m.setAnchoredPosition({t ? 2.6f : 0, 0}); }},
      {"grandparent moved", [](GameObject& c, GameObject&, bool t) { c.setLocalPosition({t ? 2.6f : 0, 0, 0}); }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    TestWorld w;
    GameObject* fixed = boxObject(w.engine(), "Fixed", {5, 0}, {1, 1});
    GameObject* canvas = w.engine().createObject("Canvas");
    canvas->setHasRect(true);
    canvas->rect().sizeDelta = {4, 1};
    GameObject* panel = w.engine().createObject("Panel", canvas);
    panel->setHasRect(true);
    // Anchors on opposite corners with no size difference make the panel take the canvas's size,
    // so a wider canvas moves the panel's right edge and the mover anchored to it.
    panel->rect().anchorMin = {0, 0};
    panel->rect().anchorMax = {1, 1};
    panel->rect().sizeDelta = {0, 0};
    GameObject* mover = boxObject(w.engine(), "Mover", {0, 0}, {1, 1}, panel);
    mover->setHasRect(true);
    mover->rect().anchorMin = mover->rect().anchorMax = {1, 0.5f};
    mover->setAnchoredPosition({0, 0});
    w.frame(kStep);
    // The cases count on this starting place, so the test stops here if the rects put the mover
    // elsewhere.
    ASSERT_NEAR(mover->position().x, 2.0f, 1e-5f);
    EXPECT_TRUE(recorder(fixed).take().empty());
    for (int round = 0; round < 2; ++round) {
      change.apply(*canvas, *mover, true);
      w.frame(kStep);
      EXPECT_EQ(recorder(fixed).take(), Events{"enter Mover"}) << "round " << round;
      w.frame(kStep);
      EXPECT_TRUE(recorder(fixed).take().empty()) << "round " << round;
      change.apply(*canvas, *mover, false);
      w.frame(kStep);
      EXPECT_EQ(recorder(fixed).take(), Events{"leave Mover"}) << "round " << round;
    }
  }
}

TEST(Triggers, AColliderMovedWhileItsParentIsInactiveComesBackWhereItIsNow) {
  TestWorld w;
  GameObject* fixed = boxObject(w.engine(), "Fixed", {0, 0}, {1, 1});
  GameObject* parent = w.engine().createObject("Parent");
  GameObject* mover = boxObject(w.engine(), "Mover", {0.9f, 0}, {1, 1}, parent);
  w.frame(kStep);
  EXPECT_EQ(recorder(fixed).take(), Events{"enter Mover"});

  parent->setActive(false);
  w.frame(kStep);
  EXPECT_EQ(recorder(fixed).take(), Events{"leave Mover"});
  // The move happens while the collider is out of play, and a frame runs before it returns. Coming
  // back must therefore use the place it has now, not the one it had when it left.
  mover->setLocalPosition({3, 0, 0});
  w.frame(kStep);
  parent->setActive(true);
  w.frame(kStep);
  EXPECT_TRUE(recorder(fixed).take().empty()) << "it came back 3 units away";

  parent->setActive(false);
  w.frame(kStep);
  // The mover still has local x = 3 from above, so its world x becomes 3 - 2.1 = 0.9, within reach
  // of the fixed box.
  parent->setLocalPosition({-2.1f, 0, 0});
  w.frame(kStep);
  parent->setActive(true);
  w.frame(kStep);
  EXPECT_EQ(recorder(fixed).take(), Events{"enter Mover"}) << "its parent moved it back while inactive";

  // Inactive itself under an active parent that moves.
  mover->setActive(false);
  w.frame(kStep);
  EXPECT_EQ(recorder(fixed).take(), Events{"leave Mover"});
  // Here the mover itself is inactive while its parent stays active. Its world x goes back to 3,
  // and the later move of the parent to -2.1 brings it to 0.9 again.
  parent->setLocalPosition({0, 0, 0});
  w.frame(kStep);
  mover->setActive(true);
  w.frame(kStep);
  EXPECT_TRUE(recorder(fixed).take().empty()) << "its parent took it 3 units away";
  mover->setActive(false);
  w.frame(kStep);
  parent->setLocalPosition({-2.1f, 0, 0});
  w.frame(kStep);
  mover->setActive(true);
  w.frame(kStep);
  EXPECT_EQ(recorder(fixed).take(), Events{"enter Mover"}) << "its parent brought it back";
}

TEST(Triggers, AShapeIsWorkedOutAgainOnlyWhenItsOwnPlacementChanged) {
  TestWorld w;
  GameObject* still = boxObject(w.engine(), "Still", {0, 0}, {1, 1});
  GameObject* mover = boxObject(w.engine(), "Mover", {3, 0}, {1, 1});
  w.frame(kStep);
  const auto* collider = still->get<BoxCollider2D>();
  // Taken after the first frame, so that the work of setting the shapes up isn't counted.
  const std::uint64_t version = collider->shapeVersion();
  const std::uint64_t moverVersion = mover->get<BoxCollider2D>()->shapeVersion();
  // The positions are 3, 4 and 5. Setting 3 again changes nothing, so the three frames raise the
  // mover's version by two.
  for (int i = 0; i < 3; ++i) {
    mover->setLocalPosition({3.0f + static_cast<float>(i), 0, 0});
    w.frame(kStep);
  }
  EXPECT_EQ(collider->shapeVersion(), version) << "another object's moves leave it alone";
  EXPECT_EQ(mover->get<BoxCollider2D>()->shapeVersion(), moverVersion + 2) << "the first move was to where it was";
  // No frame runs between this move and the read, so bounds() itself has to bring the shape up to
  // date: 0.5 - 0.5 = 0.
  still->setLocalPosition({0.5f, 0, 0});
  EXPECT_NEAR(collider->bounds().min.x, 0.0f, 1e-6f) << "read between steps, a shape is current";
}

TEST(Triggers, CollidersEnabledOrCreatedLaterJoinAtTheNextStep) {
  TestWorld w;
  w.load(R"({"name":"Late","components":[{"type":"BoxCollider2D","enabled":false},{"type":"TriggerRecorder"}]})");
  GameObject* late = w->find("Late");
  GameObject* a = boxObject(w.engine(), "A", {0, 0}, {1, 1});
  // Created during a notice: joins at the next step, not inside the walk that made it.
  GameObject* spawned = nullptr;
  // The handler runs again when the spawned box itself enters, and the check on the pointer keeps
  // it from making another one.
  recorder(a).whenEntered = [&](Collider2D&) {
    if (!spawned) spawned = boxObject(w.engine(), "Spawned", {0.2f, 0}, {1, 1});
  };
  w.frame(kStep);
  EXPECT_TRUE(recorder(a).take().empty()) << "a disabled collider is not there";
  late->get<BoxCollider2D>()->setEnabled(true);
  w.frame(kStep);
  EXPECT_EQ(recorder(a).take(), Events{"enter Late"});
  ASSERT_NE(spawned, nullptr);
  // The spawning happened during the step that reported "enter Late", and the new box took no part
  // in that step although it overlaps both others.
  EXPECT_TRUE(recorder(spawned).take().empty());
  w.frame(kStep);
  EXPECT_EQ(recorder(a).take(), Events{"enter Spawned"});
  EXPECT_EQ(recorder(spawned).take(), (Events{"enter Late", "enter A"})) << "pairs go out in creation order";
}

TEST(Triggers, DestroyingEndsTheOverlapWithoutNotices) {
  TestWorld w;
  GameObject* a = boxObject(w.engine(), "A", {0, 0}, {1, 1});
  GameObject* b = boxObject(w.engine(), "B", {0.4f, 0}, {1, 1});
  GameObject* c = boxObject(w.engine(), "C", {-0.4f, 0}, {1, 1});
  GameObject* d = boxObject(w.engine(), "D", {0, 0.4f}, {1, 1});
  w.frame(kStep);
  recorder(a).take();
  auto& physics = w->service<Physics2D>();
  // All four boxes overlap one another, since no two centres are 1 apart along either axis: 4 * 3
  // / 2 = 6 pairs.
  EXPECT_EQ(physics.touchingPairCount(), 6u);

  // Three ways of ending an overlap at once: destroying an object, destroying only a collider
  // whose object lives on, and destroying an object immediately. None of them may send a leave,
  // and only A's body may remain.
  b->destroy();
  w->destroy(*c->get<BoxCollider2D>());
  w->destroyImmediately(*d);
  w.frame(kStep);
  w.frame(kStep);
  EXPECT_TRUE(recorder(a).take().empty());
  EXPECT_EQ(recorder(a).staysWith("C"), 1) << "C's collider is gone";
  EXPECT_EQ(physics.touchingPairCount(), 0u);
  EXPECT_EQ(physics.bodyCount(), 1u);

  // Destroyed by a notice while a long frame still has steps to run: silent in the later steps.
  boxObject(w.engine(), "E", {0.4f, 0}, {1, 1});
  // destroy() called from a notice lets the current step finish, so E's stay of that step still
  // arrives. The other two steps of the frame add none, which leaves the count at 1.
  recorder(a).whenEntered = [](Collider2D& other) { other.gameObject().destroy(); };
  w.frame(3 * kStep);
  EXPECT_EQ(recorder(a).take(), Events{"enter E"});
  EXPECT_EQ(recorder(a).staysWith("E"), 1);
  EXPECT_EQ(w->find("E"), nullptr);

  // The parent destroyed by a notice: its child's collider is silent in the later steps as well.
  GameObject* holder = w.engine().createObject("Holder");
  boxObject(w.engine(), "G", {0.4f, 0}, {1, 1}, holder);
  // Replaces the previous handler, which would have destroyed G itself instead of its parent.
  recorder(a).whenEntered = [](Collider2D& other) { other.gameObject().parent()->destroy(); };
  w.frame(3 * kStep);
  EXPECT_EQ(recorder(a).take(), Events{"enter G"});
  EXPECT_EQ(recorder(a).staysWith("G"), 1);
  EXPECT_EQ(w->find("Holder"), nullptr);
  EXPECT_EQ(physics.touchingPairCount(), 0u);

  // Destroyed at once inside a notice: the rest of the step's notices skip it.
  GameObject* f = boxObject(w.engine(), "F", {0.4f, 0}, {1, 1});
  // The object is freed inside the frame, so f dangles afterwards; the handle can still be asked
  // whether its object lives.
  Handle<GameObject> fHandle(f);
  recorder(a).whenEntered = [&](Collider2D& other) { w->destroyImmediately(other.gameObject()); };
  w.frame(kStep);
  EXPECT_FALSE(fHandle);
  EXPECT_EQ(recorder(a).take(), Events{"enter F"});
  // Immediate destruction also drops the stay of the same step, where destroy() above still let
  // one through.
  EXPECT_EQ(recorder(a).staysWith("F"), 0);
}

TEST(Triggers, StayComesOncePerStepToEachSide) {
  TestWorld w;
  GameObject* a = boxObject(w.engine(), "A", {0, 0}, {1, 1});
  // A second recorder on the same object shows that the notices go to each listening component,
  // not just to the first one found.
  auto* second = a->addComponent<TriggerRecorder>();
  GameObject* b = circleObject(w.engine(), "B", {0.5f, 0}, 0.5f);
  w.frame(3 * kStep);  // three steps in one frame
  EXPECT_EQ(w->time().physicsStepsThisFrame, 3);
  EXPECT_EQ(recorder(a).staysWith("B"), 3);
  EXPECT_EQ(second->staysWith("B"), 3);
  EXPECT_EQ(recorder(b).staysWith("A"), 3);
  w.frames(5, kStep);
  // Three stays from the long frame and one from each of the five short ones make 8, while the
  // enter is still reported once.
  EXPECT_EQ(recorder(a).staysWith("B"), 8);
  EXPECT_EQ(recorder(b).staysWith("A"), 8);
  EXPECT_EQ(recorder(a).take(), Events{"enter B"});
}

TEST(Triggers, NoStepsWhileTimeStandsStill) {
  TestWorld w;
  GameObject* a = boxObject(w.engine(), "A", {0, 0}, {1, 1});
  GameObject* b = boxObject(w.engine(), "B", {3, 0}, {1, 1});
  w.frame(kStep);
  w->time().timeScale = 0;
  // The boxes overlap from here on, but with no step running nobody is told. The first step after
  // time resumes finds the move.
  b->setPosition({0.5f, 0, 0});
  w.frames(20);
  EXPECT_TRUE(recorder(a).events.empty());
  EXPECT_EQ(recorder(a).staysWith("B"), 0);
  w->time().timeScale = 1;
  w.frame(kStep);
  EXPECT_EQ(recorder(a).take(), Events{"enter B"});
  // One stay, not twenty-one: the frames spent standing still are not made up for later.
  EXPECT_EQ(recorder(a).staysWith("B"), 1);
}

TEST(Triggers, AFailingHandlerDoesNotStopTheOthers) {
  TestWorld w;
  GameObject* a = boxObject(w.engine(), "A", {0, 0}, {1, 1});
  // Set before the second recorder is added, so it is certainly the first one that throws.
  recorder(a).throwOnEnter = true;
  auto* second = a->addComponent<TriggerRecorder>();
  GameObject* b = boxObject(w.engine(), "B", {0.5f, 0}, {1, 1});
  w.frame(kStep);
  EXPECT_TRUE(w.logged("Error in onTriggerEnter of A (TriggerRecorder): recorder failure"));
  EXPECT_EQ(second->take(), Events{"enter B"});
  EXPECT_EQ(recorder(b).take(), Events{"enter A"});
  // The recorder that threw still gets the stay of the same step; a failure costs it only the rest
  // of that one call.
  EXPECT_EQ(recorder(a).staysWith("B"), 1);
}

TEST(Triggers, TwoSolidCollidersReportNothing) {
  TestWorld w;
  GameObject* a = boxObject(w.engine(), "A", {0, 0}, {1, 1});
  GameObject* b = boxObject(w.engine(), "B", {0.5f, 0}, {1, 1});
  a->get<BoxCollider2D>()->setTrigger(false);
  b->get<BoxCollider2D>()->setTrigger(false);
  w.frame(kStep);
  EXPECT_TRUE(recorder(a).take().empty());
  // One trigger in the pair is enough: A is still solid and hears the enter.
  b->get<BoxCollider2D>()->setTrigger(true);
  w.frame(kStep);
  EXPECT_EQ(recorder(a).take(), Events{"enter B"});
}

TEST(Triggers, BadSizesAreReportedWithTheObject) {
  TestWorld w;
  w.load(R"({"name":"Odd","components":[{"type":"CircleCollider2D","radius":-0.5}]})");
  EXPECT_TRUE(w.logged("Odd (CircleCollider2D): radius must not be negative"));
  // The point is 0.45 from the centre, so the collider goes on working with a usable radius after
  // the report.
  EXPECT_TRUE(w->find("Odd")->get<CircleCollider2D>()->overlapPoint({0.45f, 0}));
}

}  // namespace
}  // namespace kd::test

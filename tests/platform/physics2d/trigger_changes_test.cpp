// The trigger step looks only at the pairs whose contact changed; these cases change a touching
// pair without moving it apart and check that nothing is missed or reported twice.
#include <gtest/gtest.h>

#include <functional>

#include "platform/physics2d/box_collider_2d.h"
#include "platform/physics2d/physics_world_2d.h"
#include "support/test_world.h"
#include "trigger_recorder.h"

namespace kd::test {
namespace {

constexpr double kStep = 0.02;

GameObject* plainBox(Engine& engine, const std::string& name, Vec2 position) {
  GameObject* o = engine.createObject(name);
  o->setLocalPosition({position.x, position.y, 0});
  o->addComponent<BoxCollider2D>()->setSize({1, 1});
  return o;
}

TEST(TriggerChanges, AListenerAddedToATouchingObjectHearsStaysFromTheNextStep) {
  TestWorld w;
  GameObject* a = plainBox(w.engine(), "A", {0, 0});
  plainBox(w.engine(), "B", {0.5f, 0});
  w.frame(kStep);
  w.frame(kStep);
  ASSERT_EQ(w.engine().service<Physics2D>().touchingPairCount(), 1u);
  auto* late = a->addComponent<TriggerRecorder>();
  w.frame(kStep);
  EXPECT_TRUE(late->take().empty()) << "the pair entered before the listener came";
  EXPECT_EQ(late->staysWith("B"), 1);
  w.frame(kStep);
  EXPECT_EQ(late->staysWith("B"), 2);
  // Cloned with its listener: the copy touches A and B and hears their stays.
  GameObject* copy = w.engine().clone(*a);
  w.frame(kStep);
  EXPECT_EQ(recorder(copy).take(), (Events{"enter A", "enter B"}));
  EXPECT_EQ(recorder(copy).staysWith("B"), 1);
}

struct TouchingChange {
  const char* name;
  std::function<void(GameObject& mover)> apply;
  Events expected;  // what the fixed box hears at the next step
};

TEST(TriggerChanges, ATouchingPairReportsOnlyWhatReallyChanged) {
  const TouchingChange changes[] = {
      // The fixture is rebuilt: Box2D ends the old contact and begins a new one in one step.
      {"resized", [](GameObject& m) { m.get<BoxCollider2D>()->setSize({1.2f, 1.2f}); }, {}},
      {"moved within the overlap", [](GameObject& m) { m.setLocalPosition({0.4f, 0.1f, 0}); }, {}},
      {"turned", [](GameObject& m) { m.setLocalRotation(30.0f); }, {}},
      {"made solid (the other side still a trigger)", [](GameObject& m) { m.get<BoxCollider2D>()->setTrigger(false); }, {}},
      {"disabled and enabled in one frame", [](GameObject& m) {
         m.get<BoxCollider2D>()->setEnabled(false);
         m.get<BoxCollider2D>()->setEnabled(true);
       }, {}},
      {"moved apart", [](GameObject& m) { m.setLocalPosition({3, 0, 0}); }, {"leave Mover"}},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    TestWorld w;
    GameObject* fixed = boxObject(w.engine(), "Fixed", {0, 0}, {1, 1});
    GameObject* mover = boxObject(w.engine(), "Mover", {0.5f, 0}, {1, 1});
    w.frame(kStep);
    EXPECT_EQ(recorder(fixed).take(), Events{"enter Mover"});
    change.apply(*mover);
    w.frame(kStep);
    EXPECT_EQ(recorder(fixed).take(), change.expected);
    EXPECT_EQ(recorder(fixed).staysWith("Mover"), change.expected.empty() ? 2 : 1);
  }
}

TEST(TriggerChanges, BothSidesTurningSolidLeaveAndTurningBackEnters) {
  TestWorld w;
  GameObject* a = boxObject(w.engine(), "A", {0, 0}, {1, 1});
  GameObject* b = boxObject(w.engine(), "B", {0.5f, 0}, {1, 1});
  w.frame(kStep);
  EXPECT_EQ(recorder(a).take(), Events{"enter B"});
  EXPECT_EQ(recorder(b).take(), Events{"enter A"});
  a->get<BoxCollider2D>()->setTrigger(false);
  b->get<BoxCollider2D>()->setTrigger(false);
  w.frame(kStep);
  EXPECT_EQ(recorder(a).take(), Events{"leave B"});
  EXPECT_EQ(recorder(b).take(), Events{"leave A"});
  w.frame(kStep);
  EXPECT_TRUE(recorder(a).take().empty());
  a->get<BoxCollider2D>()->setTrigger(true);
  w.frame(kStep);
  EXPECT_EQ(recorder(a).take(), Events{"enter B"});
}

}  // namespace
}  // namespace kd::test

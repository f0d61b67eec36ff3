/*
 * Checks which object hears a pointer press and its release when colliders overlap. Fed pointer
 * events take effect in the next frame, where the router notifies the topmost collider's object
 * and remembers it until the release. Recorders on the two boxes show who was told.
 */
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/physics2d/collider_pointer_router.h"
#include "support/test_world.h"
#include "trigger_recorder.h"

namespace kd::test {
namespace {

// Members are initialised in this order, so the world must come first. Tool is made after Under
// and lies on top of it, but covers x only from -0.5 to 0.5, while Under reaches 1.
struct PressWorld {
  TestWorld w;
  GameObject* under = boxObject(w.engine(), "Under", {0, 0}, {2, 2});
  GameObject* tool = boxObject(w.engine(), "Tool", {0, 0}, {1, 1});
  TriggerRecorder* second = tool->addComponent<TriggerRecorder>();
  Input& input = w->service<Input>();

  Vec2 screen(Vec2 world) { return w->service<Camera>().worldToScreen({world.x, world.y, 0}).xy(); }
};

// The press and release notices a recorder got since the last call (the two boxes also overlap).
Events presses(TriggerRecorder& r) {
  Events out;
  // take() empties the recorder, so the enter and leave notices filtered out here are gone
  // afterwards.
  for (auto& e : r.take())
    if (e == "press" || e == "release") out.push_back(e);
  return out;
}
Events presses(GameObject* o) { return presses(recorder(o)); }

TEST(ColliderPress, TheTopmostObjectGetsPressAndLaterRelease) {
  PressWorld p;
  p.input.feedPointerDown(p.screen({0.2f, 0.2f}));
  p.w.frame();
  EXPECT_EQ(presses(p.tool), Events{"press"});
  EXPECT_EQ(presses(*p.second), Events{"press"}) << "every component of the object hears it";
  EXPECT_TRUE(presses(p.under).empty());
  EXPECT_EQ(p.w->service<ColliderPointerRouter>().pressedObject(), p.tool);

  // Released away from it, with time standing still: the pressed object still hears the release.
  p.w->time().timeScale = 0;
  p.input.feedPointerMove(p.screen({3, 3}));
  p.w.frame();
  p.input.feedPointerUp(p.screen({3, 3}));
  p.w.frame();
  EXPECT_EQ(presses(p.tool), Events{"release"});
  EXPECT_TRUE(presses(p.under).empty());
  EXPECT_EQ(p.w->service<ColliderPointerRouter>().pressedObject(), nullptr);

  // x = 0.8 is outside Tool and inside Under. Time is still stopped, so presses don't depend on
  // physics steps.
  p.input.feedPointerDown(p.screen({0.8f, 0}));
  p.w.frame();
  p.input.feedPointerUp(p.screen({0.8f, 0}));
  p.w.frame();
  EXPECT_EQ(presses(p.under), (Events{"press", "release"}));
  EXPECT_TRUE(presses(p.tool).empty());
}

TEST(ColliderPress, NothingUnderThePointerOrPressedObjectGone) {
  PressWorld p;
  p.input.feedPointerDown(p.screen({3, 3}));
  p.w.frame();
  p.input.feedPointerUp(p.screen({0, 0}));
  p.w.frame();
  EXPECT_TRUE(presses(p.tool).empty()) << "a release without a press on it is not its release";
  EXPECT_TRUE(presses(p.under).empty());

  p.input.feedPointerDown(p.screen({0, 0}));
  p.w.frame();
  EXPECT_EQ(presses(p.tool), Events{"press"});
  p.tool->destroy();
  p.w.frame();
  // Under is now the topmost object here, yet the press was not on it, so the release must not
  // reach it.
  p.input.feedPointerUp(p.screen({0, 0}));
  p.w.frame();
  EXPECT_TRUE(presses(p.under).empty());
  EXPECT_EQ(p.w->service<ColliderPointerRouter>().pressedObject(), nullptr);
}

}  // namespace
}  // namespace kd::test

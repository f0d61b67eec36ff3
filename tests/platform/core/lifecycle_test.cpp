/*
 * Component hooks are followed here through a journal that Probe components write to, one
 * "label:event" entry per call. A typical test builds a world, empties the journal, runs frames
 * and compares what was added. This covers the order of the hooks, activation, deferred
 * destruction, exceptions, physics stepping and pausing. The journal is shared by all probes, so
 * stale entries have to be taken out before the part under test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/content_error.h"
#include "platform/log/log.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace kd::test {
namespace {

// Returns the entries since the last call and empties the journal, so calling it without using the
// result discards what setup or an earlier test left behind.
std::vector<std::string> take() {
  auto j = Probe::journal();
  Probe::journal().clear();
  return j;
}

// Matching includes the colon, so "p" does not pick up "probe:destroyed". rfind with position 0
// tests only the start of the entry, and the label is cut off: "p:start" becomes "start".
std::vector<std::string> only(const std::vector<std::string>& all, const std::string& who) {
  std::vector<std::string> out;
  for (auto& e : all)
    if (e.rfind(who + ":", 0) == 0) out.push_back(e.substr(who.size() + 1));
  return out;
}

TEST(Lifecycle, CreatedEnabledStartFrameInOrderAndParentFirst) {
  TestWorld w;
  take();
  w.load(R"({"name":"Parent","components":[{"type":"Probe","label":"p"}],
             "children":[{"name":"Child","components":[{"type":"Probe","label":"c"}]}]})");
  EXPECT_EQ(take(), (std::vector<std::string>{"p:created", "p:enabled", "c:created", "c:enabled"}));
  w.frame();
  auto j = take();
  EXPECT_EQ(only(j, "p"), (std::vector<std::string>{"start", "frame", "after"}));  // 1/60 s: no physics step yet
  // Two frames of 1/60 s add up to about 0.033 s, which passes the 0.02 s physics step once, so
  // this frame has a physics entry.
  w.frame();
  EXPECT_EQ(only(take(), "c"), (std::vector<std::string>{"physics", "frame", "after"}));
}

TEST(Lifecycle, InactiveObjectsWaitForActivationAndStartBeforeTheirFirstFrame) {
  TestWorld w;
  auto* o = w.object("Late");
  // Deactivating before the component is added holds back even its created notice until the object
  // becomes active.
  o->setActive(false);
  auto* probe = o->addComponent<Probe>();
  probe->label = "late";
  take();
  w.frames(3);
  EXPECT_TRUE(take().empty());
  o->setActive(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"late:created", "late:enabled"}));
  w.frame(0.02);
  EXPECT_EQ(take(), (std::vector<std::string>{"late:start", "late:physics", "late:frame", "late:after"}));
  probe->setEnabled(false);
  o->setActive(false);  // already disabled: no second notice
  EXPECT_EQ(take(), (std::vector<std::string>{"late:disabled"}));
}

TEST(Lifecycle, AComponentWaitingForActivationStartsOnceAfterTheEngineTidiedItsComponentList) {
  TestWorld w;
  auto* waiting = w.object("Waiting");
  waiting->setActive(false);
  waiting->addComponent<Probe>()->label = "w";
  std::vector<GameObject*> fillers;
  // Many fillers, of which 90 go and 10 stay, make the engine shrink its component list while the
  // waiting probe has not started. No probe may be skipped or started twice because its place in
  // the list changed.
  for (int i = 0; i < 100; ++i) {
    fillers.push_back(w.object("Filler"));
    fillers.back()->addComponent<Probe>()->label = "f";
  }
  w.frame();
  auto starts = [](const std::vector<std::string>& all, const std::string& who) {
    auto mine = only(all, who);
    return std::count(mine.begin(), mine.end(), "start");
  };
  EXPECT_EQ(starts(take(), "f"), 100);
  for (int i = 0; i < 90; ++i) fillers[static_cast<size_t>(i)]->destroy();
  w.frame();  // destroyed at its end; the list of components is compacted
  take();
  w.object("Late")->addComponent<Probe>()->label = "l";
  w.frame();
  auto j = take();
  EXPECT_EQ(starts(j, "l"), 1);
  EXPECT_EQ(starts(j, "f"), 0) << "the started ones stay started";
  auto frames = only(j, "f");
  EXPECT_EQ(std::count(frames.begin(), frames.end(), "frame"), 10) << "each one left has its frame";
  waiting->setActive(true);
  w.frames(3);
  j = take();
  EXPECT_EQ(starts(j, "w"), 1);
  EXPECT_EQ(only(j, "w").front(), "created");

  // Enabled later on an object that was active all along: it starts in the next frame.
  auto* off = w.object("Off")->addComponent<Probe>();
  off->label = "o";
  off->setEnabled(false);
  w.frames(3);
  EXPECT_EQ(starts(take(), "o"), 0);
  off->setEnabled(true);
  w.frame();
  auto late = only(take(), "o");
  // ASSERT rather than EXPECT, because the lines below index the first two entries.
  ASSERT_GE(late.size(), 2u);
  EXPECT_EQ(late[0], "enabled");
  EXPECT_EQ(late[1], "start");
}

TEST(Lifecycle, HandlesReadEmptyAfterDeferredDestroy) {
  TestWorld w;
  auto* o = w.object("Doomed");
  auto* child = w.object("Kid", o);
  auto* probe = child->addComponent<Probe>();
  Handle<GameObject> ho(o), hc(child);
  Handle<Probe> hp(probe);
  take();
  o->destroy();
  // destroy() only marks the object, so all three handles still resolve until the frame ends. The
  // child and its component go along with the parent.
  EXPECT_TRUE(ho && hc && hp) << "destruction waits for the end of the frame";
  w.frame();
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(hp);
  auto j = take();
  EXPECT_EQ(j.back(), "probe:destroyed");
  EXPECT_EQ(w->find("Doomed"), nullptr);
}

TEST(Lifecycle, AnExceptionInAHookStopsOnlyThatStep) {
  TestWorld w;
  auto* a = w.object("A")->addComponent<Probe>();
  a->throwOnFrame = true;
  auto* b = w.object("B")->addComponent<Probe>();
  w.frames(2);
  // The failing probe reaches 2 as well: its hook is called again in the next frame despite the
  // throw, and B is not held up by it.
  EXPECT_EQ(a->counter, 2);
  EXPECT_EQ(b->counter, 2);
  EXPECT_TRUE(w.logged("Error in onFrame of A (Probe): probe failure"));
}

TEST(Lifecycle, AnErrorRepeatedEveryStepIsLoggedOncePerObjectAndStepKind) {
  struct Broken : Component {
    void onFrame() override { throw ContentError("Level.json: Canvas/Tool: the marker is missing"); }
    void onPhysicsStep() override { throw ContentError("Level.json: Canvas/Tool: no targets"); }
  };
  TestWorld w;
  w.object("A")->addComponent<Broken>();
  w.object("B")->addComponent<Broken>();
  w.seconds(1.0, 0.02);  // 50 frames, 50 physics steps
  size_t frameA = 0, stepA = 0, frameB = 0;
  // Counting starts at the world's log mark, so older messages are left out. The search texts end
  // in a space to match the whole object name, and find() == 0 accepts only messages that begin
  // with them.
  for (size_t at = w.logMark(); at < Log::size(); ++at) {
    const std::string& text = Log::at(at)->text;
    if (text.find("Error in onFrame of A ") == 0) ++frameA;
    if (text.find("Error in onPhysicsStep of A ") == 0) ++stepA;
    if (text.find("Error in onFrame of B ") == 0) ++frameB;
  }
  EXPECT_EQ(frameA, 1u);
  EXPECT_EQ(stepA, 1u);
  EXPECT_EQ(frameB, 1u);
  EXPECT_TRUE(w.logged("Error in onFrame of A (Component): Level.json: Canvas/Tool: the marker is missing"));
}

TEST(Lifecycle, PhysicsStepsFollowScaledTime) {
  TestWorld w;
  struct Case {
    float scale;
    double frame;
    int steps;
  };
  // Steps are 0.02 s of scaled time: 0.05 gives 2 with 0.01 left over, and scale 2 turns 0.02 into
  // 0.04, again 2 steps. The 5 s frame would need about 250 but stops at 8.
  for (Case c : {Case{1, 0.02, 1}, Case{1, 0.05, 2}, Case{0, 0.05, 0}, Case{2, 0.02, 2}, Case{1, 5.0, 8}}) {
    w->time().timeScale = c.scale;
    // Clearing the remainder keeps a leftover such as that 0.01 from adding a step to the next
    // row.
    w->time().physicsAccumulator = 0;
    w.frame(c.frame);
    EXPECT_EQ(w->time().physicsStepsThisFrame, c.steps) << "scale " << c.scale << " frame " << c.frame;
  }
  w->time().timeScale = 0;
  double before = w->time().time;
  w.frame(0.5);
  EXPECT_EQ(w->time().time, before);
  // Unscaled time ignores the scale and the step limit: the frames add up to 5.64 s, including
  // those run at scale 0.
  EXPECT_GT(w->time().unscaledTime, 5.0);
}

TEST(Lifecycle, PauseAndResumeReachStartedComponents) {
  TestWorld w;
  w.object("P")->addComponent<Probe>()->label = "p";
  // The frame lets the probe start, so that the notices reach a started component.
  w.frame();
  take();
  w->notifyPause(true);
  w->notifyPause(false);
  EXPECT_EQ(take(), (std::vector<std::string>{"p:pause", "p:resume"}));
}

}  // namespace
}  // namespace kd::test

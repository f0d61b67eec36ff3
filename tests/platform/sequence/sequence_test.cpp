/*
 * Checks the coroutine sequences that a component starts and owns: when each kind of wait resumes,
 * and what ends a sequence early. Recorder's sequences wait in one way each and append a word to
 * events, so a test starts some, steps the world by frames or seconds and reads the list. Starting
 * runs the body up to its first wait; after that it moves on only as the world is stepped.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/log/log.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace kd::test {
namespace {

struct Recorder : Component {
  std::vector<std::string> events;
  Sequence waitScaled(double s) {
    events.push_back("begin");
    co_await wait::seconds(s);
    events.push_back("scaled");
  }
  Sequence waitReal(double s) {
    co_await wait::realSeconds(s);
    events.push_back("real");
  }
  Sequence waitFrames(int n) {
    for (int i = 0; i < n; ++i) co_await wait::frame();
    events.push_back("frames");
  }
  Sequence waitEnd() {
    co_await wait::endOfFrame();
    events.push_back("end");
  }
  // The flag is read through the pointer at each check, so it must live as long as the wait does.
  Sequence waitUntil(bool* flag) {
    co_await wait::until([flag] { return *flag; });
    events.push_back("until");
  }
  // The parameter is copied into the coroutine's frame, and the named lambda holds another copy
  // that is handed on to the wait. Each of these has to be released exactly once.
  Sequence untilOwning(std::shared_ptr<int> shared, bool* flag) {
    auto done = [shared, flag] { return *flag; };
    co_await wait::until(done);
    events.push_back("owning");
  }
  Sequence child() {
    co_await wait::frame();
    events.push_back("child");
  }
  Sequence parent() {
    // The parent goes on only after the child has run to its end, so "child" comes before "parent"
    // in events.
    co_await child();
    events.push_back("parent");
  }
  Sequence failing() {
    co_await wait::frame();
    throw std::runtime_error("broken step");
  }
  // Its destructor runs when the coroutine's frame is destroyed. That is the only trace forever()
  // can leave, as its loop never ends. The list must outlive the frame.
  struct Guard {
    std::vector<std::string>* out;
    ~Guard() { out->push_back("cleaned"); }
  };
  Sequence forever() {
    Guard g{&events};
    for (;;) co_await wait::frame();
  }
  void onFrame() override { events.push_back("frame-hook"); }
};
KD_REGISTER_COMPONENT(Recorder, "Recorder");

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

TEST(Sequences, RunAtOnceToFirstWaitAndZeroWaitResumesNextFrame) {
  TestWorld w;
  auto* r = w.object("R")->addComponent<Recorder>();
  r->startSequence("s", r->waitScaled(0));
  // A wait of zero seconds still suspends, so "scaled" is missing until the next frame.
  EXPECT_EQ(r->events, (std::vector<std::string>{"begin"}));
  w.frame();
  EXPECT_EQ(r->events.back(), "scaled");
  r->events.clear();
  r->startSequence(r->waitEnd());
  w.frame();
  // End-of-frame waits resume after the frame hooks of the same frame.
  EXPECT_EQ(r->events, (std::vector<std::string>{"frame-hook", "end"}));
}

TEST(Sequences, ScaledWaitsStandStillAtTimeScaleZeroRealOnesDoNot) {
  TestWorld w;
  auto* r = w.object("R")->addComponent<Recorder>();
  w->time().timeScale = 0;
  r->startSequence(r->waitScaled(0.5));
  r->startSequence(r->waitReal(0.5));
  w.seconds(1.0);
  EXPECT_TRUE(has(r->events, "real"));
  EXPECT_FALSE(has(r->events, "scaled"));
  w->time().timeScale = 1;
  // The second spent at time scale 0 counted for nothing, so 0.49 of the 0.5 seconds is not
  // enough; 0.05 more makes 0.54.
  w.seconds(0.49);
  EXPECT_FALSE(has(r->events, "scaled"));
  w.seconds(0.05);
  EXPECT_TRUE(has(r->events, "scaled"));
}

TEST(Sequences, FramesConditionsAndChildrenRunSideBySide) {
  TestWorld w;
  auto* r = w.object("R")->addComponent<Recorder>();
  bool flag = false;
  r->startSequence(r->waitFrames(3));
  r->startSequence(r->waitUntil(&flag));
  r->startSequence(r->parent());
  w.frames(2);
  EXPECT_FALSE(has(r->events, "frames"));
  EXPECT_TRUE(has(r->events, "child"));
  EXPECT_TRUE(has(r->events, "parent"));
  w.frame();
  EXPECT_TRUE(has(r->events, "frames"));
  EXPECT_FALSE(has(r->events, "until"));
  flag = true;
  w.frame();
  EXPECT_TRUE(has(r->events, "until"));
  EXPECT_EQ(r->runningSequenceCount(), 0u);
}

TEST(Sequences, StopByNameOwnerDestroyedAndDeactivatedEndThem) {
  TestWorld w;
  auto* o = w.object("R");
  auto* r = o->addComponent<Recorder>();
  r->startSequence("loop", r->forever());
  r->startSequence("other", r->waitScaled(10));
  w.frames(2);
  r->stopSequence("loop");
  EXPECT_TRUE(has(r->events, "cleaned"));
  EXPECT_TRUE(r->isSequenceRunning("other"));
  o->setActive(false);
  EXPECT_FALSE(r->isSequenceRunning("other"));

  auto* o2 = w.object("R2");
  auto* r2 = o2->addComponent<Recorder>();
  // The list lives outside the component because r2 and its events are gone once the owner is
  // destroyed.
  std::vector<std::string>* sink = new std::vector<std::string>();
  struct Owner : Component {};
  // The list is passed as a parameter, not captured: parameters are copied into the coroutine's
  // frame, while captures stay in the lambda object, which dies at the end of this statement.
  r2->startSequence("loop", [](std::vector<std::string>* out) -> Sequence {
    Recorder::Guard g{out};
    for (;;) co_await wait::seconds(1);
  }(sink));
  o2->destroy();
  w.frame();
  EXPECT_EQ(*sink, (std::vector<std::string>{"cleaned"})) << "destroying the owner frees the sequence mid-wait";
  delete sink;
}

TEST(Sequences, ANamedConditionThatOwnsSomethingReleasesItOnce) {
  TestWorld w;
  auto* r = w.object("R")->addComponent<Recorder>();
  auto shared = std::make_shared<int>(7);
  bool flag = false;
  r->startSequence(r->untilOwning(shared, &flag));
  w.frames(2);
  flag = true;
  w.frames(2);
  EXPECT_TRUE(has(r->events, "owning"));
  EXPECT_EQ(shared.use_count(), 1) << "every copy the sequence held is gone, none twice";
}

TEST(Sequences, AnExceptionEndsOnlyThatSequenceAndIsLogged) {
  TestWorld w;
  auto* r = w.object("R")->addComponent<Recorder>();
  r->startSequence("bad", r->failing());
  // Started after the failing sequence and due one frame later, so it finishes only if the
  // exception in the first frame left it alone.
  r->startSequence("good", r->waitFrames(2));
  w.frames(2);
  EXPECT_TRUE(w.logged("Sequence \"bad\" of R (Recorder) failed: broken step"));
  EXPECT_TRUE(has(r->events, "frames"));
}

}  // namespace
}  // namespace kd::test

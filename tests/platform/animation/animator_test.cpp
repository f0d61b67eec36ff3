/*
 * Plays small fixture controllers on real objects and checks what the Animator writes to them,
 * then feeds faulty and minimal JSON to the controller parser. The fixture points the asset root
 * at the test folder, rig() builds an object whose children are the targets of the tracks, and the
 * world's frames move the clock. Play and activation write their first values at once, while
 * transitions and events are checked after frames have run. Event handlers and the asset root are
 * shared by the whole process, so the tests that set them also take them back. The last test reads
 * the game's own controllers through the same parser.
 */
#include "platform/animation/animator.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/content_error.h"
#include "platform/log/log.h"
#include "platform/resources/asset_paths.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

namespace kd::test {

// Records the animation events that reach it.
class AnimEventProbe : public Component {
 public:
  // Event names in the order they arrived, so a test can check order and repeats as well as
  // presence.
  std::vector<std::string> heard;
};
// The handlers further down are registered for a component type by this same name, so the two must
// match.
KD_REGISTER_COMPONENT(AnimEventProbe, "AnimEventProbe");

namespace {

// The world is a member and is built before SetUp runs, so controllers must be loaded after that,
// inside the test bodies, to come from the fixtures folder.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override { AssetPaths::setRoot(testsDir() / "platform/animation/fixtures"); }
  // The root is static; an empty path puts the default back for tests that read the game's own
  // assets.
  void TearDown() override { AssetPaths::setRoot({}); }

  // Root (Animator on Show.json) with children Title (Image), Badge (inactive), Glow (Image).
  GameObject* rig(const std::string& controller = "Show.json") {
    // The child names matter: the tracks of the fixture controllers find their targets by path, so
    // renaming a child here would turn its tracks into missing targets.
    return w.load(nlohmann::json{
        {"name", "Root"},
        {"components", {{{"type", "Animator"}, {"controller", controller}}}},
        {"children",
         {{{"name", "Title"}, {"components", {{{"type", "Image"}}}}},
          {{"name", "Badge"}, {"active", false}},
          {{"name", "Glow"}, {"components", {{{"type", "Image"}}}}}}}});
  }
  // Counts entries rather than just finding one, which is how the tests below prove that a fault
  // is reported once. It starts at the world's log mark, so earlier entries don't count.
  size_t logCount(const std::string& part) const {
    size_t n = 0;
    const auto& entries = Log::entries();
    for (size_t i = w.logMark(); i < entries.size(); ++i)
      if (entries[i].text.find(part) != std::string::npos) ++n;
    return n;
  }

  TestWorld w;
};

void expectColor(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-3);
  EXPECT_NEAR(actual.g, expected.g, 1e-3);
  EXPECT_NEAR(actual.b, expected.b, 1e-3);
  EXPECT_NEAR(actual.a, expected.a, 1e-3);
}

// A point in the Show state and what each track should have written there: movement on Root,
// rotation, scale, alpha and sprite on Title, the active flag of Badge, and the enabled flag and
// colour of Glow.
struct PlayCase {
  float normalizedTime;
  Vec3 position;
  float rotation;
  Vec3 scale;
  float titleAlpha;
  std::string sprite;
  bool badgeActive;
  bool glowEnabled;
  Color glowColor;
};

TEST_F(AnimatorTest, PlayWritesEveryTrackAtOnceAtTheGivenNormalizedTime) {
  // Glow's alpha runs from 128/255 to 1, so halfway it is (0.502 + 1) / 2, about 0.751.
  const float half = (128.0f / 255.0f + 1.0f) / 2;
  // Numbers blend between keys while sprites and flags switch in steps: at 0.5 the position is
  // halfway at (50, 100) and the sprite is already b.png, but Badge and Glow are still off until
  // 1.0.
  const PlayCase cases[] = {
      {0.0f, {0, 0, 5}, 0, {1, 1, 1}, 0.0f, "a.png", false, false, {1, 0, 0, 128.0f / 255.0f}},
      {0.5f, {50, 100, 5}, 45, {1.5f, 2, 1}, 0.5f, "b.png", false, false, {0.5f, 0, 0.5f, half}},
      {1.0f, {100, 200, 5}, 90, {2, 3, 1}, 1.0f, "b.png", true, true, {0, 0, 1, 1}},
      {1.7f, {100, 200, 5}, 90, {2, 3, 1}, 1.0f, "b.png", true, true, {0, 0, 1, 1}},  // held at the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.normalizedTime);
    // A new rig for each row, so that a value left by an earlier row can't pass for one this play
    // wrote.
    GameObject* root = rig();
    auto* animator = root->get<Animator>();
    animator->play("Show", 0, c.normalizedTime);  // no frame runs: written at once
    EXPECT_TRUE(animator->isInState("Show"));
    // The time is not clamped with the values: played at 1.7 it reads 1.7, though the tracks stay
    // at their last keys.
    EXPECT_NEAR(animator->normalizedTime(), c.normalizedTime, 1e-5);
    Vec3 p = root->localPosition();
    EXPECT_NEAR(p.x, c.position.x, 1e-3);
    EXPECT_NEAR(p.y, c.position.y, 1e-3);
    EXPECT_NEAR(p.z, c.position.z, 1e-3);
    GameObject* title = root->find("Title");
    EXPECT_NEAR(title->localRotation(), c.rotation, 1e-3);
    EXPECT_NEAR(title->localScale().x, c.scale.x, 1e-3);
    EXPECT_NEAR(title->localScale().y, c.scale.y, 1e-3);
    EXPECT_NEAR(title->get<Image>()->color.a, c.titleAlpha, 1e-3);
    EXPECT_EQ(title->get<Image>()->sprite.name, c.sprite);
    EXPECT_EQ(root->find("Badge")->activeSelf(), c.badgeActive);
    EXPECT_EQ(root->find("Glow")->get<Image>()->enabled(), c.glowEnabled);
    expectColor(root->find("Glow")->get<Image>()->color, c.glowColor);
    w->destroyImmediately(*root);
  }
}

// No frame runs here, so the default state must already be entered when the object has been
// loaded.
TEST_F(AnimatorTest, EntersItsDefaultStateAtCreationAndKnowsItsStates) {
  GameObject* root = rig();
  auto* a = root->get<Animator>();
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_TRUE(a->isInState("Idle"));
  EXPECT_FALSE(a->isInState("Show"));
  EXPECT_TRUE(a->hasState("Stiched"));
  // State names are matched with their case.
  EXPECT_FALSE(a->hasState("stiched"));
  EXPECT_EQ(a->normalizedTime(), 0);
  EXPECT_EQ(root->localPosition().x, 0);
}

TEST_F(AnimatorTest, AStateThatTurnsAnImageOnHasDoneSoWhenPlayReturns) {
  GameObject* root = rig();
  Image* glow = root->find("Glow")->get<Image>();
  // Switched off by hand first, so that finding it on can only be the work of play, with no frame
  // in between.
  glow->setEnabled(false);
  root->get<Animator>()->play("Stiched");
  EXPECT_TRUE(glow->enabled());
}

TEST_F(AnimatorTest, NormalizedTimeKeepsGrowingPastTheEndAndCountsLoops) {
  GameObject* root = rig();
  auto* a = root->get<Animator>();
  // Idle lasts one second, so 2.3 s reads as 2.3: two full loops and 0.3 of the third, where the
  // position track gives 3.
  w.seconds(2.3);
  EXPECT_NEAR(a->normalizedTime(), 2.3, 1e-3) << "looping Idle: the third loop";
  EXPECT_NEAR(root->localPosition().x, 3, 1e-2) << "tracks wrap with the loop";
  a->play("Show");
  // Show lasts two seconds and doesn't loop: 3.4 / 2 = 1.7, with the position held at its last
  // key.
  w.seconds(3.4);
  EXPECT_NEAR(a->normalizedTime(), 1.7, 1e-3);
  EXPECT_TRUE(a->isInState("Show"));
  EXPECT_NEAR(root->localPosition().x, 100, 1e-3);
}

TEST_F(AnimatorTest, AHeldTrackMovesInStepsAndKeepsEachValueUntilTheNext) {
  // Defines the controller from text under a name, so no fixture file is needed. It must happen
  // before the object is loaded, because the Animator enters its default state at creation.
  w->service<AnimationSystem>().defineController(
      "Breathe.json", nlohmann::json::parse(R"({"layers": [{"defaultState": "Breathe", "states": {"Breathe": {
          "length": 2, "loop": true,
          "tracks": [{"property": "scale", "keys": [[0, [1, 1]], [1, [2, 3]], [2, [1, 1]]], "hold": 0.5}]}}}]})"));
  GameObject* root = w.load(R"({"name": "Root", "components": [{"type": "Animator", "controller": "Breathe.json"}]})");
  // Seconds into the state and the scale shown: the value at the last whole half second.
  const std::pair<double, Vec2> cases[] = {{0.0, {1, 1}},     {0.3, {1, 1}},   {0.5, {1.5f, 2}}, {0.99, {1.5f, 2}},
                                           {1.0, {2, 3}},     {1.6, {1.5f, 2}}, {2.2, {1, 1}},   {2.5, {1.5f, 2}}};
  double at = 0;
  // The track is sampled at the start of the current half second. At 0.99 s that is 0.5 s, halfway
  // between (1, 1) and (2, 3), so (1.5, 2). At 2.2 s the loop has wrapped to 0.2 s, which samples
  // at 0 and gives (1, 1).
  for (const auto& [seconds, scale] : cases) {
    SCOPED_TRACE(seconds);
    // The rows share one running object and only the difference to the previous row is played, so
    // their times must not go backwards.
    if (seconds > at) w.seconds(seconds - at, 0.01);
    at = seconds;
    EXPECT_NEAR(root->localScale().x, scale.x, 1e-3);
    EXPECT_NEAR(root->localScale().y, scale.y, 1e-3);
  }
}

TEST_F(AnimatorTest, SpeedScalesTheClock) {
  GameObject* root = rig();
  auto* a = root->get<Animator>();
  a->play("Show");
  a->setSpeed(2);
  // Half a second at speed 2 is one second of the state, half of Show's two.
  w.seconds(0.5);
  EXPECT_NEAR(a->normalizedTime(), 0.5, 1e-3);
  // Speed 0 freezes the state where it is; another second changes nothing.
  a->setSpeed(0);
  w.seconds(1);
  EXPECT_NEAR(a->normalizedTime(), 0.5, 1e-3);
  EXPECT_EQ(a->speed(), 0);
}

TEST_F(AnimatorTest, UnscaledAnimatorsKeepMovingWhileTheTimeScaleIsZero) {
  auto* scaled = rig()->get<Animator>();
  // This object has none of the children that Show's tracks write to. Its clock runs all the same,
  // and the clock is what the test compares.
  auto* unscaled = w.load(R"({"name": "Popup", "components": [
      {"type": "Animator", "controller": "Show.json", "updateMode": "UnscaledTime"}]})")->get<Animator>();
  EXPECT_EQ(unscaled->updateMode(), AnimatorUpdateMode::UnscaledTime);
  scaled->play("Show");
  unscaled->play("Show");
  // Stops the scaled clock only. One second of real frames then moves the unscaled animator by 1 /
  // 2 = 0.5 and leaves the other at 0.
  w->time().timeScale = 0;
  w.seconds(1);
  EXPECT_EQ(scaled->normalizedTime(), 0);
  EXPECT_NEAR(unscaled->normalizedTime(), 0.5, 1e-3);
}

// Walks one popup through its whole state graph. The steps build on each other: each starts in the
// state, and with the parameters, that the one before left behind.
TEST_F(AnimatorTest, PopupOpensAndClosesOnItsBoolAndAnAnyStateTransitionWins) {
  GameObject* popup = w.load(R"({"name": "PopUp", "components": [
      {"type": "CanvasGroup"}, {"type": "Animator", "controller": "Popup.json"}]})");
  auto* a = popup->get<Animator>();
  w.frame();
  EXPECT_TRUE(a->isInState("Closed"));
  EXPECT_EQ(popup->localScale().x, 0);

  a->setBool("IsOpen", true);
  EXPECT_TRUE(a->getBool("IsOpen"));
  // After a change of a parameter a frame runs before the state is checked, as that is when
  // transitions are taken.
  w.frame();
  EXPECT_TRUE(a->isInState("Open"));
  w.seconds(0.5);
  EXPECT_GE(a->normalizedTime(), 1);
  EXPECT_NEAR(popup->localScale().x, 1, 1e-6);

  a->setBool("IsOpen", false);
  w.frame();
  EXPECT_TRUE(a->isInState("Close"));
  // A quarter of a second is about half of the closing, so the scale is near 0.5 and the state is
  // not yet through when IsOpen comes back.
  w.seconds(0.25);
  EXPECT_NEAR(popup->localScale().x, 0.5, 0.05);
  a->setBool("IsOpen", true);
  w.frame();
  EXPECT_TRUE(a->isInState("Open")) << "reopened halfway through closing";

  // IsOpen is still true at this point, so the popup would stay open if the transition from any
  // state did not win.
  a->setBool("Hidden", true);
  w.frame();
  EXPECT_TRUE(a->isInState("Hidden"));
  EXPECT_EQ(popup->get<CanvasGroup>()->alpha, 0);
  // Entering Hidden again in each frame would put its time back to 0, so a time above 0 after
  // three frames proves it was entered once.
  w.frames(3);
  EXPECT_TRUE(a->isInState("Hidden")) << "an any-state transition does not re-enter its own state";
  EXPECT_GT(a->normalizedTime(), 0);
  a->setBool("Hidden", false);
  // One transition is taken per frame: the first frame leaves Hidden for Closed, and the next one
  // follows IsOpen to Open.
  w.frame();
  EXPECT_TRUE(a->isInState("Closed"));
  w.frame();
  EXPECT_TRUE(a->isInState("Open")) << "IsOpen is still true";
}

// Switching an object off forgets both the state and the parameters. Code that hides a popup and
// shows it again must set its parameters anew.
TEST_F(AnimatorTest, ReactivationStartsOverWithDefaultParameters) {
  GameObject* popup = w.load(R"({"name": "PopUp", "components": [{"type": "Animator", "controller": "Popup.json"}]})");
  auto* a = popup->get<Animator>();
  a->setBool("IsOpen", true);
  w.seconds(0.5);
  ASSERT_TRUE(a->isInState("Open"));
  popup->setActive(false);
  w.frames(2);
  popup->setActive(true);
  // Checked without a frame: the default state is entered and its scale of 0 written during
  // setActive.
  EXPECT_TRUE(a->isInState("Closed"));
  EXPECT_FALSE(a->getBool("IsOpen"));
  EXPECT_EQ(popup->localScale().x, 0);
}

TEST_F(AnimatorTest, ATransitionWithoutConditionsWaitsForItsStateToPlayThrough) {
  auto* a = rig()->get<Animator>();
  a->play("Flash");
  // Flash lasts half a second, which is 30 frames of 1/60 s. After 29 frames it still plays, and
  // the 30th moves on to Idle, which starts at 0.
  w.frames(29);
  EXPECT_TRUE(a->isInState("Flash"));
  w.frame();
  EXPECT_TRUE(a->isInState("Idle"));
  EXPECT_EQ(a->normalizedTime(), 0);
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedAndChangeNothing) {
  GameObject* root = rig();
  auto* a = root->get<Animator>();
  // Starts in the middle of Show so that a refused call which reset the state or its time would be
  // noticed.
  a->play("Show", 0, 0.5f);
  a->play("Nope");
  EXPECT_TRUE(w.logged("Animator on Root: no state \"Nope\""));
  EXPECT_TRUE(a->isInState("Show"));
  EXPECT_NEAR(a->normalizedTime(), 0.5, 1e-6);
  a->play("Show", 3);
  EXPECT_TRUE(w.logged("Animator on Root: no layer 3"));
  a->setBool("IsOpen", true);
  EXPECT_TRUE(w.logged("Animator on Root: no parameter \"IsOpen\""));
  // An unknown parameter reads as false, and setting it doesn't create it.
  EXPECT_FALSE(a->getBool("IsOpen"));
  w.frames(2);
  EXPECT_TRUE(a->isInState("Show"));
}

TEST_F(AnimatorTest, AMissingTrackTargetIsLoggedOncePerPlayAndTheOtherTracksStillRun) {
  GameObject* root = rig();
  auto* a = root->get<Animator>();
  a->play("Lost");
  // The state has two tracks that find no target, yet its rotation track has been written by the
  // time play returns.
  EXPECT_EQ(root->localRotation(), 30);
  // The tracks are applied again in each frame; without a memory of what was reported, the log
  // would fill with the same line.
  w.frames(5);
  EXPECT_EQ(logCount("Animator on Root: state \"Lost\": no object \"Missing/Child\""), 1u);
  EXPECT_EQ(logCount("Animator on Root: state \"Lost\": \"Badge\" has no Graphic"), 1u);
  // Playing the state again clears that memory, so the same fault is logged a second time.
  a->play("Lost");
  EXPECT_EQ(logCount("no object \"Missing/Child\""), 2u);
}

TEST_F(AnimatorTest, ABrokenOrMissingControllerIsLoggedOnceAndPlaysNothing) {
  // Two animators name the same broken file. The failure is remembered along with the controller,
  // so the second one neither reads the file again nor logs it.
  GameObject* first = rig("Broken.json");
  GameObject* second = w.load(R"({"name": "Other", "components": [{"type": "Animator", "controller": "Broken.json"}]})");
  w.frames(2);
  EXPECT_EQ(logCount("Can't read animation controller animations/Broken.json"), 1u) << "read once for both";
  auto* a = first->get<Animator>();
  // Without a controller the queries still answer, with an empty state name and no states, and
  // play only logs.
  EXPECT_FALSE(a->hasController());
  EXPECT_EQ(a->currentStateName(), "");
  EXPECT_FALSE(a->hasState("Idle"));
  a->play("Idle");
  EXPECT_TRUE(w.logged("Animator on Root: no state \"Idle\""));
  EXPECT_FALSE(second->get<Animator>()->hasController());

  second->get<Animator>()->setController({"Gone.json"});
  EXPECT_TRUE(w.logged("Can't read animation controller animations/Gone.json: no such file"));
  // A bad controller doesn't spoil the component: a good one set afterwards enters its default
  // state at once.
  second->get<Animator>()->setController({"Popup.json"});
  EXPECT_TRUE(second->get<Animator>()->isInState("Closed"));
}

// Where a state is played from, for how long, and the events a probe should have heard by then, in
// order.
struct EventCase {
  const char* state;
  float from;      // normalised time the state is played from
  double seconds;  // then run this long
  std::vector<std::string> heard;
};

TEST_F(AnimatorTest, EventsReachTheRegisteredHandlerOnEachComponentOfThatType) {
  // Handlers are kept by component type and event name, not by object. The cast relies on that:
  // the handler is registered for AnimEventProbe and so is called with one.
  AnimationEvents::registerHandler("AnimEventProbe", "Start", [](Component& c) { static_cast<AnimEventProbe&>(c).heard.push_back("Start"); });
  AnimationEvents::registerHandler("AnimEventProbe", "Mid", [](Component& c) { static_cast<AnimEventProbe&>(c).heard.push_back("Mid"); });
  AnimationEvents::registerHandler("AnimEventProbe", "End", [](Component& c) { static_cast<AnimEventProbe&>(c).heard.push_back("End"); });
  AnimationEvents::registerHandler("AnimEventProbe", "Tick", [](Component& c) { static_cast<AnimEventProbe&>(c).heard.push_back("Tick"); });
  const EventCase cases[] = {
      {"Once", 0, 0.4, {"Start"}},
      {"Once", 0, 3, {"Start", "Mid", "End"}},  // each once, in time order
      {"Once", 1, 1, {}},                       // played from its end: nothing passed
      {"Once", 0.25f, 0.5, {"Mid"}},
      {"Spin", 0, 2.6, {"Tick", "Tick", "Tick"}},  // once per loop
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " from " + std::to_string(c.from));
    GameObject* root = rig();
    // Two probes on one object, since an event goes to each component of the type and not just to
    // the first one found.
    auto* one = root->addComponent<AnimEventProbe>();
    auto* two = root->addComponent<AnimEventProbe>();
    w.frame();
    root->get<Animator>()->play(c.state, 0, c.from);
    w.seconds(c.seconds);
    EXPECT_EQ(one->heard, c.heard);
    EXPECT_EQ(two->heard, c.heard);
    w->destroyImmediately(*root);
  }
  // The registrations outlive the world, so they are removed for the tests that follow.
  for (const char* name : {"Start", "Mid", "End", "Tick"}) AnimationEvents::unregisterHandler("AnimEventProbe", name);
}

TEST_F(AnimatorTest, AnEventWithoutAReceiverIsReportedOnce) {
  auto* a = rig()->get<Animator>();
  a->play("Spin");
  // Tick comes once per loop and passes several times in three seconds, but the missing receiver
  // is logged for the first one only.
  w.seconds(3);
  EXPECT_EQ(logCount("Animator on Root: no receiver for animation event \"Tick\""), 1u);
}

TEST_F(AnimatorTest, AHandlerThatPlaysAnotherStateTakesOverTheLayer) {
  // Changes the state while the Animator is still delivering the old state's event. The rest of
  // that advance must not write over the new state.
  AnimationEvents::registerHandler("AnimEventProbe", "Mid", [](Component& c) { c.get<Animator>()->play("Show"); });
  GameObject* root = rig();
  root->addComponent<AnimEventProbe>();
  auto* a = root->get<Animator>();
  a->play("Once");
  // Mid comes at 0.5 s, so Show has had about 0.1 s of its two seconds: near 0.05, under the limit
  // of 0.1.
  w.seconds(0.6);
  EXPECT_TRUE(a->isInState("Show"));
  EXPECT_LT(a->normalizedTime(), 0.1);
  AnimationEvents::unregisterHandler("AnimEventProbe", "Mid");
}

// An event handler that destroys another animated object and runs a frame of its own, in the
// middle of the frame's walk over the animators: every animator still alive is advanced once by
// each frame, the walk of the outer frame included.
TEST_F(AnimatorTest, AHandlerThatDestroysAnAnimatorAndRunsAFrameLeavesTheWalkWhole) {
  // The creation order puts the doomed animator before the one whose event fires and the watched
  // one after it, so a removal that shifted the list would skip or repeat the watched one.
  GameObject* first = rig();
  GameObject* second = rig();
  GameObject* third = rig();
  second->addComponent<AnimEventProbe>();
  Handle<GameObject> doomed(first);
  AnimationEvents::registerHandler("AnimEventProbe", "Mid", [&](Component&) {
    // The handle turns empty when its object is destroyed, so the destruction and the nested frame
    // happen once even if the event arrives again.
    if (!doomed) return;
    w->destroyImmediately(*doomed);
    w.frame();
  });
  w.frame();
  second->get<Animator>()->play("Once");
  auto* watched = third->get<Animator>();
  // Taken after the first frame, so that frame is not in the difference. The watched animator
  // stays in Idle, whose one second loop makes normalised time equal to seconds: 37 / 60 is about
  // 0.617.
  const double before = watched->normalizedTime();
  w.frames(36);  // "Mid" comes at 0.5 s, in the 30th frame
  EXPECT_FALSE(doomed);
  EXPECT_NEAR(watched->normalizedTime() - before, 37.0 / 60.0, 1e-6) << "36 frames and the handler's own";
  AnimationEvents::unregisterHandler("AnimEventProbe", "Mid");
}

// A controller text that is valid JSON but not a valid controller, and a part of the message it
// must be refused with.
struct BadController {
  const char* json;
  const char* fault;
};

TEST(AnimatorControllerParse, FaultsNameTheFileAndThePlace) {
  // The lengths cover two different checks: 1e300 does not fit a float and is out of range, while
  // 1e6 fits but lies above the limit of 86400.
  const BadController cases[] = {
      {R"({"layers": []})", "needs \"layers\""},
      {R"({"layers": [{"states": {"A": {}, "B": {}}}]})", "needs a \"defaultState\""},
      {R"({"layers": [{"defaultState": "C", "states": {"A": {}}}]})", "\"defaultState\" names no state"},
      {R"({"layers": [{"states": {"A": {"length": 0}}}]})", "state \"A\": \"length\" must be between 0.001 and 86400"},
      // Lengths whose normalised times no integer holds (a loop counted from 1e-45 s).
      {R"({"layers": [{"states": {"A": {"length": 1e-45, "loop": true}}}]})", "state \"A\": \"length\" must be between"},
      {R"({"layers": [{"states": {"A": {"tracks": [{"property": "alpha", "keys": [[1e-45, 1]]}]}}}]})", "\"length\" must be between"},
      {R"({"layers": [{"states": {"A": {"length": 1e300}}}]})", "\"length\" is out of range"},
      {R"({"layers": [{"states": {"A": {"length": 1e6}}}]})", "\"length\" must be between"},
      {R"({"layers": [{"states": {"A": {"tracks": [{"property": "wobble", "keys": [[0, 1]]}]}}}]})", "unknown property \"wobble\""},
      {R"({"layers": [{"states": {"A": {"tracks": [{"property": "alpha", "keys": [[1, 1], [0, 0]]}]}}}]})", "track 0, key 1: keys must be in time order"},
      {R"({"layers": [{"states": {"A": {"tracks": [{"property": "position", "keys": [[0, 1]]}]}}}]})", "expected [x, y]"},
      {R"({"layers": [{"states": {"A": {"tracks": [{"property": "enabled", "keys": [[0, true]]}]}}}]})", "needs a \"component\""},
      {R"({"layers": [{"states": {"A": {"events": [{"time": 2, "name": "X"}]}}}]})", "event 0: the time is normalised"},
      {R"({"layers": [{"states": {"A": {}}, "transitions": [{"from": "A", "to": "B"}]}]})", "\"to\" names no state"},
      {R"({"layers": [{"states": {"A": {}}, "transitions": [{"from": "*", "to": "A", "when": {"IsOpen": true}}]}]})", "no parameter \"IsOpen\""},
      {R"({"layers": [{"states": {"A": {"lenght": 1}}}]})", "unknown key \"lenght\""},
      {R"({"layers": [{"states": {"A": {"tracks": [{"property": "alpha", "keys": [[0, 1]], "hold": 0}]}}}]})",
       "track 0: \"hold\" must be a positive number of seconds"},
      {R"({"layers": [{"states": {"A": {"tracks": [{"property": "alpha", "keys": [[0, 1]], "hold": "1"}]}}}]})",
       "\"hold\" must be a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      AnimatorController::parse(nlohmann::json::parse(c.json), "animations/Bad.json");
      // Reached only when parse did not throw. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
      std::string what = e.what();
      // rfind with position 0 tests only the start of the text, so the message must begin with the
      // file name.
      EXPECT_EQ(what.rfind("animations/Bad.json: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.fault), std::string::npos) << what;
    }
  }
}

TEST(AnimatorControllerParse, LengthDefaultsToTheLastKeyAndConditionlessTransitionsWaitForTheEnd) {
  auto c = AnimatorController::parse(nlohmann::json::parse(R"({"layers": [{"defaultState": "A", "states": {
      "A": {"tracks": [{"property": "rotation", "keys": [[0, 0], [0.75, 90]]}]}, "B": {}},
      "transitions": [{"from": "A", "to": "B"}]}]})"),
                                     "x.json");
  // State A gives no length and takes the time of its last key, 0.75. B has no tracks to take one
  // from and gets 1.
  EXPECT_FLOAT_EQ(c.layers[0].states[c.layers[0].findState("A")].length, 0.75f);
  EXPECT_FLOAT_EQ(c.layers[0].states[c.layers[0].findState("B")].length, 1.0f);
  // The exit time is optional, so it is asserted before it is read. 1.0 is normalised time: the
  // end of state A, whatever its length.
  ASSERT_TRUE(c.layers[0].transitions[0].exitTime);
  EXPECT_FLOAT_EQ(*c.layers[0].transitions[0].exitTime, 1.0f);
}

TEST(GameControllers, EveryControllerOfTheGameReads) {
  // An empty root selects the game's own assets instead of the fixtures.
  AssetPaths::setRoot({});
  for (auto& entry : std::filesystem::directory_iterator(AssetPaths::resolve("animations"))) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path());
    // The JSON is read inside the check too, so a syntax error fails with the file's name, and the
    // loop goes on to the next file.
    EXPECT_NO_THROW(AnimatorController::parse(nlohmann::json::parse(in), entry.path().filename().string()));
  }
}

}  // namespace
}  // namespace kd::test

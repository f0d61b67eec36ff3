/*
 * Sews wounds on the real stitching panel and checks the stitch rule, the wound's pictures and
 * angle, and how the result reaches the tool and the level. Stitching adds the needle's controls
 * to PanelWorld; openAndStart() must come before sewing, because the game starts once the panel
 * has slid up. Input then takes one of two ways: touch() hands a marker straight to the needle's
 * trigger handler, while sew() drags the finger so that the needle has to follow and meet the
 * markers itself. Three sewn threads close a wound, which is marked on the target the panel was
 * opened for, and the tool counts for the phase when its last target is done.
 */
#include "game/minigames/needle_controls.h"

#include <gtest/gtest.h>

#include <set>

#include "game/minigames/minigame_scene.h"
#include "game/minigames/needle_script.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/ui/image.h"

namespace minigame_test {
namespace {

const std::string kWound = "Canvas/Panel/Card/WoundTilt/Wound";

// The controls can be fetched in the constructor because the hidden panel is already part of the
// loaded scene. The needle and its script are reached through them.
struct Stitching : PanelWorld {
  explicit Stitching(const PanelOptions& o = {}, kd::test::TestWorld::Options world = {}) : PanelWorld(o, world) {
    controls = panel->get<NeedleControls>();
  }
  kd::GameObject* thread(int n) { return find(kWound + "/Thread" + std::to_string(n)); }
  // The character after the eight letters of "Collider" is the thread's number and the last one
  // tells start (1) from end (2), so "Collider21" is found at Thread2/Collider21. Numbers above 9
  // would break this lookup.
  kd::GameObject* marker(const std::string& name) { return find(kWound + "/Thread" + name.substr(8, 1) + "/" + name); }
  NeedleScript* needleScript() { return controls->needle->get<NeedleScript>(); }
  // The needle touches a marker (the stitch rule's input).
  void touch(const std::string& name) { needleScript()->onTriggerEnter(*marker(name)->get<kd::BoxCollider2D>()); }
  std::string woundState() { return animatorAt(kWound)->currentStateName(); }
  // Opens the panel on target k and lets the start sequence finish.
  void openAndStart(int k) {
    open(k);
    steps(30);  // the panel has slid up and the game started
  }
  // A real stroke: the finger goes down at the start dot of thread n, is dragged to its end dot in
  // small steps and lifted; the needle follows.
  void sew(int n) {
    const std::string id = std::to_string(n);
    // Both dots are measured before the finger goes down, so the stroke follows a fixed straight
    // line.
    const kd::Vec2 from = screenOfObject(*marker("Collider" + id + "1"));
    const kd::Vec2 to = screenOfObject(*marker("Collider" + id + "2"));
    input().feedPointerDown(from);
    w.frame(0.02);
    // A needle far behind the finger has its collider switched off. Without this wait it could
    // miss the start dot, and the end dot alone sews nothing.
    w.frames(30, 0.02);  // the needle comes over from where it lay
    for (int i = 1; i <= 20; ++i) {
      // Twenty moves of three frames each spread the stroke over 1.2 s; at i = 5 the finger is a
      // quarter of the way along. The 20 frames after the loop let the needle reach the end dot
      // before the finger is lifted.
      input().feedPointerMove(from + (to - from) * (static_cast<float>(i) / 20.0f));
      w.frames(3, 0.02);
    }
    w.frames(20, 0.02);
    input().feedPointerUp(to);
    w.frame(0.02);
  }
  NeedleControls* controls = nullptr;
};

// The needle remembers the last start dot it touched, and an end dot sews only if it belongs to
// the same thread. With 11, 22, 12 the wrong end leaves "Collider11" remembered, so 12 still sews
// thread 1; with 11, 21, 12 the memory has moved to "Collider21" and nothing is sewn. A sewn pair
// clears the memory.
TEST(NeedleScript, StitchRuleOverStrokes) {
  struct Case {
    const char* what;
    std::vector<std::string> touched;
    std::set<int> sewn;
    std::string remembered;
  };
  const std::vector<Case> cases = {
      {"start to end of one thread", {"Collider11", "Collider12"}, {1}, ""},
      {"end before start", {"Collider12", "Collider11"}, {}, "Collider11"},
      {"start of one, end of another: the start is kept", {"Collider11", "Collider22"}, {}, "Collider11"},
      {"a wrong end, then the right one", {"Collider11", "Collider22", "Collider12"}, {1}, ""},
      {"a new start replaces the old", {"Collider11", "Collider21", "Collider12"}, {}, "Collider21"},
      {"re-sewing a sewn thread", {"Collider11", "Collider12", "Collider11", "Collider12"}, {1}, ""},
      {"two threads", {"Collider21", "Collider22", "Collider31", "Collider32"}, {2, 3}, ""},
      {"an end alone", {"Collider32"}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stitching t;
    t.openAndStart(0);
    t.sounds();
    for (const auto& name : c.touched) t.touch(name);
    t.w.frame(0.02);
    std::set<int> sewn;
    // Looks at all three threads, not just those touched, so a stitch on the wrong one fails the
    // comparison.
    for (int n = 1; n <= 3; ++n)
      if (NeedleControls::IsThreadSewn(*t.thread(n))) sewn.insert(n);
    EXPECT_EQ(sewn, c.sewn);
    // Sewing a thread again must raise neither this count nor the number of stitch sounds, which
    // the re-sewing case checks.
    EXPECT_EQ(t.controls->threadsPatched, static_cast<int>(c.sewn.size()));
    EXPECT_EQ(t.needleScript()->lastColliderName, c.remembered);
    const auto sounds = t.sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "WoundStichedSound"), static_cast<long>(c.sewn.size()));
    for (int n : c.sewn) EXPECT_EQ(t.animatorAt(kWound + "/Thread" + std::to_string(n))->currentStateName(), "Stiched");
  }
}

// Thread 2 is sewn in each case while the count is set by hand, which shows that the wound's state
// follows the number of earlier stitches and not the thread: 0 gives "FirstStich", 2 gives
// "ThirdStich", and from 3 the state stays "Empty".
TEST(NeedleControls, TheWoundClosesStitchByStitch) {
  struct Case {
    int before;
    const char* state;
  };
  for (const Case& c : {Case{0, "FirstStich"}, Case{1, "SecondStich"}, Case{2, "ThirdStich"}, Case{3, "Empty"}}) {
    SCOPED_TRACE(c.before);
    Stitching t;
    t.openAndStart(0);
    t.controls->threadsPatched = c.before;
    t.touch("Collider21");
    t.touch("Collider22");
    EXPECT_EQ(t.woundState(), c.state) << "beyond two stitches no wound state plays";
  }
}

// The tool has two targets and the panel is opened for target 1 first, so a result stored under a
// fixed index 0 would be noticed. After the first wound itemsDone is {false, true} and the phase
// count is still 0; the second makes it 1.
TEST(NeedleControls, ThreeRealStrokesSewTheWoundAndCountTheToolOnce) {
  Stitching t;
  HoldItemOverItem& needle = *t.hold;
  t.openAndStart(1);
  EXPECT_EQ(t.woundState(), "Empty");
  t.sounds();
  t.sew(1);
  EXPECT_EQ(t.woundState(), "FirstStich");
  t.sew(2);
  EXPECT_EQ(t.woundState(), "SecondStich");
  t.sew(3);
  EXPECT_EQ(t.woundState(), "ThirdStich");
  EXPECT_TRUE(t.find(kWound + "/Sparkles")->activeSelf());
  const auto sounds = t.sounds();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "WoundStichedSound"), 3);
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "BigParticle"), sounds.end());

  t.steps(40);
  EXPECT_EQ(needle.itemsDone, (std::vector<bool>{false, true})) << "the wound the panel was opened for";
  EXPECT_TRUE(t.find("Canvas/Panel/CloseFinished")->activeSelf());
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 0) << "one wound of two: the tool is not finished";
  // The first child of a spot is its picture holder, with the open wound at index 0 and the
  // stitched one at index 1, in the order the scene lists them.
  kd::GameObject* pictures = needle.targetItems[1]->child(0);
  EXPECT_FALSE(pictures->child(0)->get<kd::Image>()->enabled());
  EXPECT_TRUE(pictures->child(1)->get<kd::Image>()->enabled()) << "the stitched wound shows on the patient";
  EXPECT_TRUE(t.find("Canvas/Buttons")->activeSelf());
  EXPECT_FALSE(t.find("Canvas/Hint")->activeSelf());
  t.steps(80);
  EXPECT_TRUE(t.w.logged("Game finished!"));

  // The second wound finishes the tool: it counts itself, once (its ItemGame is not part of the phase).
  t.closeQuietly();
  t.openAndStart(0);
  for (int n = 1; n <= 3; ++n) t.sew(n);
  t.steps(100);
  EXPECT_EQ(needle.itemsDone, (std::vector<bool>{true, true}));
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 1);
  EXPECT_TRUE(t.find("Canvas/NextPhase")->activeSelf());
  const auto finishing = t.sounds();
  EXPECT_EQ(std::count(finishing.begin(), finishing.end(), "PhaseDoneStinger"), 1) << "the finished phase's stinger";
  EXPECT_EQ(t.animatorAt("Canvas/Marker")->currentStateName(), "ItemDoneAnimation");
  EXPECT_EQ(t.animatorAt("Canvas/Hint/Check/Icon")->currentStateName(), "CheckIconFinished");
  // A further 100 steps give a late second count the chance to show up.
  t.steps(100);
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 1);
}

TEST(NeedleControls, TheSpotIsTakenWhenThePanelOpens) {
  Stitching t;
  t.openAndStart(1);
  // Clearing the tool's spot after the start leaves the game just the target it noted on opening.
  // If it looked the spot up at the win, there would be none to mark.
  t.hold->activeSceneObject.reset();  // the tool left the spot meanwhile
  for (int n = 1; n <= 3; ++n) t.sew(n);
  t.steps(40);
  EXPECT_EQ(t.hold->itemsDone, (std::vector<bool>{false, true}));
}

TEST(NeedleControls, OpenedForAForeignSpotItLogsAndMarksNothing) {
  Stitching t;
  // Ring0 is no target of the tool. The opening is written out here because open() would put a
  // real target back into activeSceneObject.
  t.hold->activeSceneObject = t.find("Canvas/Rings/Ring0");
  t.find("Canvas/Buttons")->setActive(false);
  t.find("Canvas")->get<MenuManager>()->ShowPopUpMenu(t.panel);
  t.steps(30);
  EXPECT_TRUE(t.w.logged("which is not one of the targets of Canvas/Tools/Item1"));
  for (int n = 1; n <= 3; ++n) t.sew(n);
  t.steps(60);
  EXPECT_EQ(t.hold->itemsDone, (std::vector<bool>{false, false}));
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 0);
  EXPECT_TRUE(t.find("Canvas/Buttons")->activeSelf()) << "the tool row is given back all the same";
}

// The first wound uses woundAngle1, the second woundAngle2, and the third leaves the rotations
// alone. An angle of -12, for example, tilts the wound by -12 and turns the needle to 168.
TEST(NeedleControls, EachWoundHasItsOwnAngleAndTheThirdNone) {
  Stitching t({.candidates = 3, .targets = 3});
  kd::GameObject* tilt = t.find("Canvas/Panel/Card/WoundTilt");
  for (int k : {0, 1, 2}) {
    SCOPED_TRACE(k);
    // The presets 5 and 7 lie outside what the game can set (-30 to -1 for the wound, 150 to 179
    // for the needle), so finding them again proves that nothing was written. They must be set
    // before the panel opens.
    tilt->setLocalRotation(5);
    t.controls->needle->setLocalRotation(7);
    t.openAndStart(k);
    for (int angle : {t.controls->woundAngle1, t.controls->woundAngle2}) {
      EXPECT_GE(angle, -30);
      EXPECT_LE(angle, -1);
    }
    const float a = static_cast<float>(k == 0 ? t.controls->woundAngle1 : t.controls->woundAngle2);
    EXPECT_FLOAT_EQ(tilt->localRotation(), k == 2 ? 5.0f : a);
    EXPECT_FLOAT_EQ(t.controls->needle->localRotation(), k == 2 ? 7.0f : a + 180);
    EXPECT_EQ(t.controls->needle->position(), t.controls->needleStartPosition);
    t.closeQuietly();
  }
}

TEST(NeedleControls, TheNeedleStaysBelowTheTopLineAndSewsOnlyNearTheFinger) {
  Stitching t;
  t.openAndStart(0);
  kd::GameObject& needle = *t.controls->needle;
  const float topY = t.find("Canvas/TopLimit")->position().y;
  t.input().feedPointerDown({500, 1250});  // far above the top line
  t.w.frame(0.02);
  EXPECT_FALSE(needle.get<kd::BoxCollider2D>()->enabled()) << "far behind the finger it does not sew";
  t.steps(120);
  // The finger is still above the line, so the needle takes its x from the finger and its y from
  // the limit.
  EXPECT_NEAR(needle.position().y, topY, 0.01f);
  EXPECT_NEAR(needle.position().x, t.camera().screenToWorld({500, 0, 100}).x, 0.01f);
  EXPECT_TRUE(needle.get<kd::BoxCollider2D>()->enabled()) << "caught up, it sews again";
  t.input().feedPointerUp({500, 1250});
  t.w.frame(0.02);
  const kd::Vec3 rest = needle.position();
  t.input().feedPointerMove({100, 100});
  t.steps(10);
  EXPECT_EQ(needle.position(), rest) << "released, the needle stays";
}

// One stitch of three is not kept: closing marks no target, and the next opening sets the count
// from 1 back to 0 and opens thread 1 again, so all three strokes are needed.
TEST(NeedleControls, ClosingEarlyGivesTheToolRowBackAndTheWoundStaysOpen) {
  Stitching t;
  t.openAndStart(0);
  t.sew(1);
  ASSERT_EQ(t.controls->threadsPatched, 1);
  t.tapClose();
  EXPECT_FALSE(t.panel->activeSelf());
  EXPECT_TRUE(t.find("Canvas/Buttons")->activeSelf());
  EXPECT_FALSE(t.find("Canvas/Hint")->activeSelf());
  EXPECT_EQ(t.hold->itemsDone, (std::vector<bool>{false, false}));
  EXPECT_TRUE(t.drag->enabled());
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 0);

  // Tried again, the game starts afresh.
  t.openAndStart(0);
  EXPECT_EQ(t.controls->threadsPatched, 0);
  EXPECT_FALSE(NeedleControls::IsThreadSewn(*t.thread(1)));
  EXPECT_EQ(t.woundState(), "Empty");
  for (int n = 1; n <= 3; ++n) t.sew(n);
  t.steps(40);
  EXPECT_EQ(t.hold->itemsDone, (std::vector<bool>{true, false}));
}

TEST(NeedleControls, OpenedByItsToolTheRowWaitsAndTheSewnWoundDoesNotReopen) {
  Stitching t({.openedByTool = true});
  t.grabOnto(1);
  t.steps(30);
  ASSERT_TRUE(t.panel->activeSelf());
  EXPECT_FALSE(t.drag->enabled()) << "the tool row is locked while the panel is open";
  t.up();
  // The target's index is looked up from the spot the tool really stands on, because the order of
  // targetItems need not match the number given to grabOnto().
  const int k = t.hold->indexOfTarget(t.hold->activeSceneObject.get());
  for (int n = 1; n <= 3; ++n) t.sew(n);
  t.steps(60);
  EXPECT_TRUE(t.hold->itemsDone[static_cast<size_t>(k)]);
  EXPECT_TRUE(t.drag->enabled()) << "the sewn wound gives the row back";
  t.tapClose();
  t.steps(60);
  // Touching the sewn wound again does not open the game again.
  t.grabOnto(1);
  t.steps(10);
  EXPECT_FALSE(t.panel->activeSelf());
  t.up();
}

// Tries a list that is too short (0 threads) and one that is too long (4, with Thread1 named
// twice). The override is merged into the panel's NeedleControls, where an array replaces the old
// one whole, and the number in the expected log line comes from the list's size.
TEST(NeedleControls, APanelWithoutThreadsIsRefusedWithAClearLine) {
  for (const auto& threads : {Json::array(), Json{"./Card/WoundTilt/Wound/Thread1", "./Card/WoundTilt/Wound/Thread2",
                                                  "./Card/WoundTilt/Wound/Thread3", "./Card/WoundTilt/Wound/Thread1"}}) {
    Stitching bad({.panelComponents = {{{"type", "NeedleControls"}, {"threads", threads}}}});
    bad.openAndStart(0);
    EXPECT_TRUE(bad.w.logged("Canvas/Panel (NeedleControls): has " + std::to_string(threads.size()) +
                             " threads; a wound is sewn with one to three"));
    EXPECT_FALSE(bad.controls->gameStarted);
  }
}

}  // namespace
}  // namespace minigame_test

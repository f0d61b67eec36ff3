// The small interactive items around the tools: the click tool, the thermometer's reading, the
// blood-pressure display, the X-ray frame, the throat spots and the mini-game marker.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "game/level/anim_events.h"
#include "game/minigames/item_game.h"
#include "game/tools/blood_pressure_generator.h"
#include "game/tools/click_item.h"
#include "game/tools/rendgen.h"
#include "game/tools/taping_item.h"
#include "game/tools/throat_object.h"
#include "game/tools/tool_scene.h"
#include "game/menus/menu_manager.h"
#include "platform/animation/animation_system.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/ui/text.h"

namespace tool_test {
namespace {

using kd::test::TestWorld;

constexpr const char* kPanel = "Canvas/Popups/PotionGame";

// Fault: the click tool must take its tap from the start, without another tool freeing the row.
TEST(ClickItem, ATapOpensTheMiniGameOnceAndTheCompletedGameTurnsItIntoAHoldOverTool) {
  SceneOptions o;
  o.popups = {"PotionGame"};
  o.toolComponents = {{{"type", "ClickItem"},
                       {"actualItemGraphics", "Canvas/Tools/Item1/Look"},
                       {"miniGameNotPlayedGraphics", "Canvas/Tools/Item1/Rest"},
                       {"miniGamePanel", kPanel}}};
  ToolWorld t(o);
  auto* click = t.tool->get<ClickItem>();
  // Until the mini game is completed the hold component is off, so the tool cannot be used on a
  // target, while the drag component has to stay on.
  EXPECT_FALSE(t.hold->enabled());
  EXPECT_TRUE(t.drag->enabled()) << "the tap must reach the tool";
  EXPECT_FALSE(t.find("Canvas/Tools/Item1/Look")->activeSelf());

  t.down(toolHome());
  EXPECT_TRUE(t.find(kPanel)->activeSelf());
  EXPECT_FALSE(t.drag->enabled());
  EXPECT_FALSE(t.drag->isHoldingItem) << "the tool does not follow the finger";
  EXPECT_FALSE(t.find("Canvas/Hint")->activeSelf()) << "no hint panel for a tap";
  t.up();
  t.down(toolHome());  // a second tap while the panel is open does nothing
  EXPECT_FALSE(t.drag->isHoldingItem);
  EXPECT_FALSE(t.drag->enabled());
  EXPECT_FALSE(t.find("Canvas/Hint")->activeSelf());
  // An accepted tap starts a sequence that watches the open panel; a second tap getting through
  // would show up here as a second sequence.
  EXPECT_EQ(t.tool->get<ClickItem>()->runningSequenceCount(), 1u) << "one panel watched, not two";
  t.up();

  // Closed without playing: the tap works again.
  t.find("Canvas")->get<MenuManager>()->ClosePopUpMenu(t.find(kPanel));
  // The test does not turn dragging back on: within 1.3 s of the close the tool finds out by
  // itself that the panel is gone and takes taps again.
  t.w.seconds(1.3, 0.02);
  EXPECT_TRUE(t.drag->enabled());
  t.down(toolHome());
  EXPECT_TRUE(t.find(kPanel)->activeSelf());
  t.up();

  // This call is what completes the mini game for the tool. It comes while the panel is still
  // open, and it turns ClickItem off and the hold component on without waiting for the close.
  click->SwapGraphicsWhenMiniGameIsCompleted();
  EXPECT_TRUE(click->miniGameCompleted);
  EXPECT_FALSE(click->enabled());
  EXPECT_TRUE(t.hold->enabled());
  EXPECT_TRUE(t.drag->enabled());
  EXPECT_TRUE(t.find("Canvas/Tools/Item1/Look")->activeSelf());
  EXPECT_FALSE(t.find("Canvas/Tools/Item1/Rest")->activeSelf());
  t.find("Canvas")->get<MenuManager>()->ClosePopUpMenu(t.find(kPanel));
  t.w.seconds(1.3, 0.02);

  // Now it is dragged and held like any hold-over tool.
  t.grabOnto(0);
  t.steps(12);
  EXPECT_TRUE(t.hold->itemsDone[0]);
  // One quest in all: completing the mini game and then the hold-over must not add up to two.
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 1);
}

TEST(AnimEvents, TheThermometerShowsItsReadingTwoTenthsAboveTheStoredOne) {
  struct Case {
    const char* culture;
    double start;
    std::vector<std::string> shown;
  };
  // The shown number is the stored one after the call, plus 0.2. From 36.0 the first call stores
  // 36.2 and shows 36.4, and after three calls 36.6 is stored. A whole number loses its decimals
  // ("37"), and the culture picks the separator.
  for (const Case& c : {Case{"en-US", 36.0, {"36.4", "36.6", "36.8"}}, Case{"de-DE", 36.0, {"36,4", "36,6", "36,8"}},
                        Case{"en-US", 36.4, {"36.8", "37", "37.2"}}}) {
    SCOPED_TRACE(std::string(c.culture) + " from " + std::to_string(c.start));
    TestWorld::Options options;
    options.culture = c.culture;
    TestWorld w(options);
    w.load(Json{{"name", "Thermometer"},
                {"components", {{{"type", "Text"}}, {{"type", "AnimEvents"}, {"thermometerValue", c.start}, {"thermometerText", "Thermometer"}}}}});
    auto* events = w->find("Thermometer")->get<AnimEvents>();
    for (const std::string& expected : c.shown) {
      events->AddValueToThemometer();
      EXPECT_EQ(w->find("Thermometer")->get<kd::Text>()->text, expected);
    }
    EXPECT_NEAR(events->thermometerValue, c.start + 0.6, 1e-4);
  }
}

TEST(AnimEvents, AnAnimationEventCarriesItsArgumentToTheReceiver) {
  ToolWorld t;
  t.w->service<kd::AnimationSystem>().defineController(
      "reading.json",
      {{"layers",
        {{{"defaultState", "Rest"},
          {"states",
           {{"Rest", {{"length", 1}}},
            {"Measure",
             {{"length", 0.5},
              {"events",
               {{{"time", 0.1}, {"name", "PlaySound"}, {"argument", "SmallParticle"}},
                {{"time", 0.2}, {"name", "PlayButtonClickSound"}, {"argument", false}},
                {{"time", 0.3}, {"name", "AddValueToThemometer"}}}}}}}}}}}});
  t.w.load(Json{{"name", "Thermometer"},
                {"components", {{{"type", "Text"}}, {{"type", "AnimEvents"}, {"thermometerValue", 36.0}, {"thermometerText", "Thermometer"}}, animator("reading.json")}}});
  // Discards the sounds started so far, so that the check below sees those of Measure alone.
  t.sounds();
  t.w->find("Thermometer")->get<kd::Animator>()->play("Measure");
  t.w.seconds(0.6, 0.02);
  EXPECT_EQ(t.sounds(), std::vector<std::string>{"SmallParticle"}) << "the sound named by the event, no button click for false";
  EXPECT_EQ(t.w->find("Thermometer")->get<kd::Text>()->text, "36.4");
}

TEST(BloodPressureGenerator, OneTapStartsTheReadingsAndTheyFreezeSevenTenthsLater) {
  TestWorld w;
  w.load(Json{{"name", "Cuff"},
              {"components",
               {{{"type", "TapingItem"}, {"tapsNeeded", 1}},
                {{"type", "BloodPressureGenerator"}, {"bloodPressureText", "Cuff/Display"}}}},
              {"children", {{{"name", "Display"}, {"components", {{{"type", "Text"}}}}}}}});
  w.frame(0.02);
  auto* cuff = w->find("Cuff");
  cuff->get<TapingItem>()->readyForTapping = true;
  auto* pressure = cuff->get<BloodPressureGenerator>();
  auto* display = w->find("Cuff/Display")->get<kd::Text>();
  pressure->onPointerDown({});
  // The first reading is there as soon as the press returns, before a frame has run. With six more
  // at 0.1 s intervals the samples cover 0 to 0.6 s, which is before the freeze at 0.7 s.
  std::vector<std::string> readings{display->text};
  for (int i = 0; i < 6; ++i) {
    w.seconds(0.1, 0.02);
    readings.push_back(display->text);
  }
  for (const std::string& text : readings) {
    int upper = 0, lower = 0, rate = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "%d\n%d\n%d", &upper, &lower, &rate), 3) << text;
    // sscanf ignores anything after the third number and accepts other blanks than a line break,
    // so the text is rebuilt from the numbers and compared whole.
    EXPECT_EQ(text, std::to_string(upper) + "\n" + std::to_string(lower) + "\n" + std::to_string(rate));
    EXPECT_TRUE(upper >= 100 && upper <= 138 && lower >= 65 && lower <= 94 && rate >= 55 && rate <= 89) << text;
  }
  // Readings may coincide by chance, so four different texts out of seven are enough.
  EXPECT_GT(std::set<std::string>(readings.begin(), readings.end()).size(), 3u) << "a new reading every 0.1 s";
  // Takes the clock to about 0.8 s, past the last change; the full second that follows must leave
  // the text alone.
  w.seconds(0.2, 0.02);
  const std::string frozen = display->text;
  w.seconds(1.0, 0.02);
  EXPECT_EQ(display->text, frozen);
  EXPECT_FALSE(pressure->isSequenceRunning("ChangeValues"));
}

// Patient, the grandparent, is at the origin, so the bones must stay at world (0, 0) although they
// are a child of the moving frame. With Holder at (30, 10) and the frame at (5, 5) that takes a
// local position of (-35, -15); with the frame at (-3, 8) it takes (-27, -18).
TEST(Rendgen, TheBonesStayAtTheOriginOfTheFramesGrandparent) {
  TestWorld w;
  w.load(Json{{"name", "Patient"},
              {"children",
               {{{"name", "Holder"},
                 {"position", {30, 10, 0}},
                 {"children",
                  {{{"name", "Frame"},
                    {"position", {5, 5, 0}},
                    {"components", {{{"type", "BoxCollider2D"}, {"size", {2, 2}}}, {{"type", "Rendgen"}, {"bonesImage", "Patient/Holder/Frame/Bones"}}}},
                    {"children", {{{"name", "Bones"}, {"position", {1, 0, 0}}}}}}}}}}}});
  w.frame(0.02);
  kd::GameObject* frame = w->find("Patient/Holder/Frame");
  kd::GameObject* bones = w->find("Patient/Holder/Frame/Bones");
  // The sum of the local start positions of the frame and the bones: (5, 5) + (1, 0).
  EXPECT_EQ(frame->get<Rendgen>()->bonesStartPositionOffset, (kd::Vec3{6, 5, 0}));
  for (kd::Vec3 at : {kd::Vec3{5, 5, 0}, kd::Vec3{-3, 8, 0}}) {
    frame->setLocalPosition(at);
    w.frame(0.02);
    const kd::Vec3 world = bones->position();
    EXPECT_NEAR(world.x, 0, 1e-4);
    EXPECT_NEAR(world.y, 0, 1e-4);
  }
  // No frame runs after this call, so the checks see what it writes itself: the frame back at its
  // start and the bones at minus that position. That is Holder's origin, world (30, 10), and not
  // the place the per-frame update gives them.
  frame->get<Rendgen>()->SetStartPosition();
  EXPECT_EQ(frame->localPosition(), (kd::Vec3{5, 5, 0}));
  EXPECT_EQ(bones->localPosition(), (kd::Vec3{-5, -5, 0}));
}

// The overlay starts 10 units away, far from touching the 1 x 1 box of the spot. Moving it onto
// the spot must switch Inner on, and moving it off must switch Inner off again.
TEST(ThroatObject, TheSpotsInnerTriggerIsOnOnlyUnderTheDarkOverlay) {
  TestWorld w;
  w.load(Json{{"objects",
               {{{"name", "Spot"},
                 {"components", {{{"type", "BoxCollider2D"}, {"size", {1, 1}}, {"isTrigger", true}}, {{"type", "ThroatObject"}}}},
                 {"children", {{{"name", "Inner"}, {"components", {{{"type", "BoxCollider2D"}, {"size", {0.5, 0.5}}, {"isTrigger", true}, {"enabled", false}}}}}}}},
                {{"name", "BlacknessHolder"}, {"position", {10, 0, 0}}, {"components", {{{"type", "BoxCollider2D"}, {"size", {1, 1}}, {"isTrigger", true}}}}}}}});
  w.frame(0.02);
  auto* inner = w->find("Spot/Inner")->get<kd::BoxCollider2D>();
  EXPECT_FALSE(inner->enabled());
  w->find("BlacknessHolder")->setLocalPosition({0, 0, 0});
  // Gives the physics step time to report the contact before the result is read.
  w.frames(2, 0.02);
  EXPECT_TRUE(inner->enabled());
  w->find("BlacknessHolder")->setLocalPosition({10, 0, 0});
  w.frames(2, 0.02);
  EXPECT_FALSE(inner->enabled());
}

TEST(ItemGame, AFinishedMiniGameCountsForThePhaseOnlyWhenItIsPartOfIt) {
  for (bool partOfPhase : {true, false}) {
    SCOPED_TRACE(partOfPhase ? "part of the phase" : "not counted");
    ToolWorld t;
    t.w.load(Json{{"name", "Game"}, {"components", {{{"type", "ItemGame"}, {"partOfPhase", partOfPhase}}}}});
    // Starts from the sad state, so that CharacterIdle at the end shows that GameFinished() has
    // reset the patient.
    t.animatorAt("Canvas/Patient")->play("CharacterSad");
    t.sounds();
    t.find("Game")->get<ItemGame>()->GameFinished();
    EXPECT_EQ(t.level->phaseQuestsCompleted[0], partOfPhase ? 1 : 0);
    EXPECT_EQ(t.find("Canvas/NextPhase")->activeSelf(), partOfPhase);
    EXPECT_EQ(t.animatorAt("Canvas/Patient")->currentStateName(), "CharacterIdle");
    // One BigParticle belongs to the finished game, the second to the phase, which this single
    // quest completes.
    EXPECT_EQ(t.sounds(), partOfPhase ? (std::vector<std::string>{"BigParticle", "BigParticle"}) : std::vector<std::string>{"BigParticle"});
  }
}

}  // namespace
}  // namespace tool_test

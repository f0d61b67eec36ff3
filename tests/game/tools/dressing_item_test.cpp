/*
 * Drives the dressing tool through its main rule: the patient is dressed when the tool touches its
 * place and neither tool in lastTwoItems has work left. scene() builds the level as JSON,
 * defineControllers() registers the animation states its animators use, and DressingWorld loads
 * both and runs the first frame. Tests set the progress of the two awaited tools with lastTwo(),
 * drag with ontoThePlace(), and read the outcome from animator states, the quest counter and the
 * LevelManager statics. A state that a test expects must be registered in defineControllers().
 */
#include "game/tools/dressing_item.h"

#include <gtest/gtest.h>

#include "game/audio/sound_manager.h"
#include "game/level/level_manager.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/item_drag_script.h"
#include "game/tools/taping_item.h"
#include "platform/animation/animation_system.h"
#include "platform/input/input.h"
#include "support/test_world.h"

namespace {

using Json = nlohmann::json;

Json rect(float x, float y, float w, float h) { return {{"anchoredPosition", {x, y}}, {"size", {w, h}}}; }
Json animator(const char* controller) { return {{"type", "Animator"}, {"controller", controller}}; }
Json trigger(float size) { return {{"type", "BoxCollider2D"}, {"size", {size, size}}, {"isTrigger", true}}; }
// Canvas coordinates with the origin in the middle of the 720 x 1280 canvas; pointer positions
// need 360 and 640 added.
const kd::Vec2 kHome{0, -500};
const kd::Vec2 kPlace{0, 100};

// The dressing tool "DressingItem" resting at (0, -500) with its dressing place above it, and the
// two tools it waits for: the hold-over "Scissors" and the taping "Bandage". The patient figure
// stands in the level's character holder, two levels down.
Json scene(bool withFigure) {
  Json holder = {{"name", "Holder"}, {"rect", rect(0, 0, 720, 1280)}};
  // The Animator sits on Figure, the second level below the holder, which is where the tool's
  // start looks for it. Without the figure the holder stays empty and that start reports an error.
  if (withFigure)
    holder["children"] = {{{"name", "Patient"}, {"rect", rect(0, 0, 460, 720)},
                           {"children", {{{"name", "Figure"}, {"rect", rect(0, 0, 460, 720)}, {"components", {animator("patient.json")}}}}}}};
  // There is one target, so itemsDone has one entry, and justDragToAppropriatePlace lets a touch
  // complete it without any holding time.
  const Json hold = {{"type", "HoldItemOverItem"},
                     {"allTargetItems", {"Canvas/DressingPlace"}},
                     {"justDragToAppropriatePlace", true},
                     {"tutorialObjectHolder", "Canvas/Hint"},
                     {"buttonsHolder", "Canvas/Buttons"},
                     {"tutorialImageHolder", "Canvas/Hint"},
                     {"tutorialCheckImageObjectHolder", "Canvas/Check"},
                     {"finishedUsingItemMarkHolder", "Canvas/Marker"}};
  // The paths in hold above and in the LevelManager below name these objects, so a renamed child
  // has to be changed there too. Spare has no tool component at all, which is what the test of
  // skipped items relies on.
  Json canvas = {
      {"name", "Canvas"},
      {"components", {{{"type", "Canvas"}}}},
      {"children",
       {{{"name", "TopLimit"}, {"rect", rect(0, 400, 10, 10)}},
        holder,
        {{"name", "DressingPlace"}, {"rect", rect(kPlace.x, kPlace.y, 200, 200)}, {"components", {trigger(200)}}},
        {{"name", "Row"},
         {"rect", rect(0, 0, 720, 1280)},
         {"children",
          {{{"name", "DressingItem"},
            {"rect", rect(kHome.x, kHome.y, 130, 130)},
            {"components",
             {trigger(60), {{"type", "ItemDragScript"}, {"draggingSpeed", 50.0}}, hold,
              {{"type", "DressingItem"}, {"itemImageHolder", "Canvas/Row/DressingItem/Look"}}}},
            {"children", {{{"name", "Look"}, {"rect", rect(0, 0, 130, 130)}, {"components", {{{"type", "Image"}}}}}}}},
           {{"name", "Scissors"}, {"rect", rect(-250, -500, 130, 130)},
            {"components", {{{"type", "HoldItemOverItem"}, {"anim", "Canvas/Row/Scissors"}}, animator("tool.json")}}},
           {{"name", "Bandage"}, {"rect", rect(250, -500, 130, 130)},
            {"components", {{{"type", "TapingItem"}, {"anim", "Canvas/Row/Bandage"}}, animator("tool.json")}}},
           {{"name", "Spare"}, {"rect", rect(250, -300, 130, 130)}}}}},
        {{"name", "Hint"}, {"rect", rect(0, 500, 100, 100)}, {"active", false}, {"components", {{{"type", "Image"}}}}},
        {{"name", "Check"}, {"rect", rect(0, 500, 60, 60)}, {"children", {{{"name", "Icon"}, {"rect", rect(0, 0, 60, 60)}, {"components", {animator("check.json")}}}}}},
        {{"name", "Buttons"}, {"rect", rect(0, 580, 720, 120)}},
        {{"name", "Marker"}, {"rect", rect(0, 0, 70, 70)}, {"components", {animator("marker.json")}}},
        {{"name", "Next"}, {"rect", rect(0, 0, 100, 100)}, {"active", false}}}}};
  // Two phases with one quest each, none completed: dressing the patient must raise
  // phaseQuestsCompleted[0] from 0 to 1, and a second count would show as 2.
  Json level = {{"name", "Level"},
                {"components",
                 {{{"type", "LevelManager"}, {"characterHolder", "Canvas/Holder"}, {"phaseQuests", {1, 1}},
                   {"phaseQuestsCompleted", {0, 0}}, {"nextPhaseButton", "Canvas/Next"}}}}};
  return {{"objects", {canvas, level}}};
}

void defineControllers(kd::Engine& engine) {
  auto& animation = engine.service<kd::AnimationSystem>();
  // Builds a controller with one layer in which every state lasts 0.5 seconds; first must be among
  // names, since it becomes the default state.
  auto define = [&](const char* name, const char* first, std::initializer_list<const char*> names) {
    Json states = Json::object();
    for (const char* n : names) states[n] = {{"length", 0.5}};
    animation.defineController(name, {{"layers", {{{"defaultState", first}, {"states", states}}}}});
  };
  // Scissors and Bandage share this controller, so both can blink. ScissorsIdle is the state the
  // scissors go to once the dressing leaves its place.
  define("tool.json", "ItemRest", {"ItemRest", "ItemBlinking", "ScissorsIdle"});
  define("check.json", "CheckIconInvis", {"CheckIconInvis", "CheckIconVisible", "CheckIconFinished"});
  define("marker.json", "ItemNotDone", {"ItemNotDone", "ItemDoneAnimation"});
  define("patient.json", "CharacterIdle", {"CharacterIdle", "CharacterSad", "CharacterClothes"});
}

struct DressingWorld {
  explicit DressingWorld(bool withFigure = true) {
    // Class state left by an earlier world would leak into this one, so it is cleared before the
    // load and again in the destructor.
    SoundManager::ResetClassState();
    LevelManager::ResetClassState();
    defineControllers(w.engine());
    w.load(scene(withFigure));
    tool = w->find("Canvas/Row/DressingItem");
    dressing = tool->get<DressingItem>();
    hold = tool->get<HoldItemOverItem>();
    level = w->find("Level")->get<LevelManager>();
    // The two wake calls and the list of awaited tools come before the first frame, because that
    // frame runs the start.
    hold->SetItemAwake();
    tool->get<ItemDragScript>()->ItemDragAwake();
    dressing->lastTwoItems = {w->find("Canvas/Row/Scissors"), w->find("Canvas/Row/Bandage")};
    w.frame(0.02);  // start
  }
  ~DressingWorld() {
    SoundManager::ResetClassState();
    LevelManager::ResetClassState();
  }
  // Marks the two awaited tools finished or not.
  void lastTwo(bool scissorsDone, bool bandageDone) {
    // The two tools keep their progress in different component types, so each is set through its
    // own. One true entry means that no work is left.
    w->find("Canvas/Row/Scissors")->get<HoldItemOverItem>()->itemsDone = {scissorsDone};
    w->find("Canvas/Row/Bandage")->get<TapingItem>()->itemsDone = {bandageDone};
  }
  void moveTo(kd::Vec2 canvas) {
    // Shifts from the centred canvas origin to the pointer's: the place at (0, 100) becomes (360,
    // 740).
    w->service<kd::Input>().feedPointerMove({canvas.x + 360, canvas.y + 640});
    w.frame(0.02);
  }
  // Grabs the dressing tool and brings it onto the dressing place.
  void ontoThePlace() {
    // The press gets a frame of its own so that the tool is taken before the finger moves. The
    // finger stays down at the end, so a test can go on with moveTo() to drag the tool off the
    // place again.
    w->service<kd::Input>().feedPointerDown({kHome.x + 360, kHome.y + 640});
    w.frame(0.02);
    moveTo(kPlace);
    w.frame(0.02);
  }
  std::string state(const char* path) { return w->find(path)->get<kd::Animator>()->currentStateName(); }

  kd::test::TestWorld w;
  kd::GameObject* tool = nullptr;
  DressingItem* dressing = nullptr;
  HoldItemOverItem* hold = nullptr;
  LevelManager* level = nullptr;
};

TEST(DressingItem, TheLastTwoToolsAreFinishedWhenNeitherHasWorkLeft) {
  struct Case {
    bool scissors, bandage, withSpare;
    bool expected;
  };
  // One finished tool is not enough, whichever it is. The last case adds Spare to two finished
  // tools and still expects true, so an object without a tool component does not hold up the
  // result.
  const Case cases[] = {{false, false, false, false}, {true, false, false, false}, {false, true, false, false},
                        {true, true, false, true},    {true, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scissors) + std::to_string(c.bandage) + std::to_string(c.withSpare));
    DressingWorld d;
    d.lastTwo(c.scissors, c.bandage);
    if (c.withSpare) d.dressing->lastTwoItems.push_back(d.w->find("Canvas/Row/Spare"));  // neither tool: skipped
    EXPECT_EQ(d.dressing->CheckIfLastTwoItemsAreFinished(), c.expected);
  }
}

TEST(DressingItem, TooEarlyTheUnfinishedToolsBlinkAndTheClothesStayOffHoweverLongItIsHeld) {
  DressingWorld d;
  d.lastTwo(false, false);
  d.ontoThePlace();
  EXPECT_EQ(d.state("Canvas/Row/Scissors"), "ItemBlinking");
  EXPECT_EQ(d.state("Canvas/Row/Bandage"), "ItemBlinking");
  d.w.seconds(1.0, 0.02);  // held there a while: a too-early touch is no progress
  EXPECT_EQ(d.hold->itemsDone, std::vector<bool>{false});
  EXPECT_FALSE(d.dressing->alreadyDressed);
  EXPECT_FALSE(LevelManager::allItemsDone);
  EXPECT_EQ(d.state("Canvas/Holder/Patient/Figure"), "CharacterIdle");
  EXPECT_EQ(d.level->phaseQuestsCompleted[0], 0);
  // Leaving the place puts the hold-over tool back to rest; the taping one has no such state.
  d.moveTo({0, -300});
  // At y -300 the tool's 60-unit trigger spans -330 to -270, well clear of the place, which spans
  // 0 to 200. This further frame gives the end of the contact time to take effect.
  d.w.frame(0.02);
  EXPECT_EQ(d.state("Canvas/Row/Scissors"), "ScissorsIdle");
  EXPECT_EQ(d.state("Canvas/Row/Bandage"), "ItemBlinking");
}

// Fault: a taping tool waiting on the patient for its taps holds the row still, and a dressing
// pressed then showed nothing at all.
TEST(DressingItem, PressedWhileTheRowIsHeldStillItStillPointsAtWhatIsLeft) {
  DressingWorld d;
  d.lastTwo(true, false);
  // With the drag script off the tool cannot reach its place, so the blinking has to come from the
  // press itself.
  d.tool->get<ItemDragScript>()->setEnabled(false);  // the row waits for the bandage's taps
  d.w->service<kd::Input>().feedPointerDown({kHome.x + 360, kHome.y + 640});
  d.w.frame(0.02);
  EXPECT_EQ(d.state("Canvas/Row/Bandage"), "ItemBlinking");
  EXPECT_EQ(d.state("Canvas/Row/Scissors"), "ItemRest") << "a finished tool is left alone";
  d.w->service<kd::Input>().feedPointerUp({kHome.x + 360, kHome.y + 640});
  d.w.frame(0.02);
  // Both finished: a press is just a press.
  DressingWorld done;
  // Building the second world has reset the class state shared with d, so d is not used from here
  // on.
  done.lastTwo(true, true);
  done.w->service<kd::Input>().feedPointerDown({kHome.x + 360, kHome.y + 640});
  done.w.frame(0.02);
  EXPECT_EQ(done.state("Canvas/Row/Bandage"), "ItemRest");
}

// Fault: the warm blanket stayed drawn over the new clothes.
TEST(DressingItem, WhatTheNewClothesCoverIsNoLongerDrawnOverThem) {
  DressingWorld d;
  // Pad carries the UnderClothes component and Plaster does not; that difference decides which of
  // the two is hidden.
  kd::GameObject* pad = d.w.load(R"({"name": "Pad", "components": [{"type": "UnderClothes"}]})");
  kd::GameObject* plaster = d.w.load(R"({"name": "Plaster"})");
  // The first attempt must fail with the scissors unfinished, which shows that touching the place
  // alone does not hide the pad.
  d.lastTwo(false, true);
  d.ontoThePlace();
  EXPECT_TRUE(pad->activeSelf()) << "not dressed yet";
  // The tool leaves the place first, so that the second attempt counts as a new touch.
  d.moveTo({0, -300});
  d.lastTwo(true, true);
  d.ontoThePlace();
  ASSERT_TRUE(d.dressing->alreadyDressed);
  EXPECT_FALSE(pad->activeSelf());
  EXPECT_TRUE(plaster->activeSelf()) << "what the clothes leave free stays";
}

TEST(DressingItem, OnlyTheUnfinishedOfTheTwoBlinks) {
  DressingWorld d;
  d.lastTwo(true, false);
  d.ontoThePlace();
  EXPECT_EQ(d.state("Canvas/Row/Scissors"), "ItemRest");
  EXPECT_EQ(d.state("Canvas/Row/Bandage"), "ItemBlinking");
}

TEST(DressingItem, OnceBothAreFinishedThePatientIsDressedOnce) {
  DressingWorld d;
  d.lastTwo(true, true);
  d.ontoThePlace();
  // The figure's animator is found through the level's character holder; no path to it is set on
  // the tool in scene().
  EXPECT_EQ(d.dressing->characterAnimator.get(), d.w->find("Canvas/Holder/Patient/Figure")->get<kd::Animator>());
  EXPECT_EQ(d.state("Canvas/Holder/Patient/Figure"), "CharacterClothes");
  EXPECT_TRUE(d.dressing->alreadyDressed);
  EXPECT_TRUE(LevelManager::allItemsDone);
  EXPECT_EQ(d.hold->itemsDone, std::vector<bool>{true}) << "the just-drag tool completes the place on touch";
  EXPECT_FALSE(d.tool->get<ItemDragScript>()->isHoldingItem) << "and leaves the finger";
  EXPECT_EQ(d.level->phaseQuestsCompleted[0], 1);

  // Touching the place again changes nothing.
  d.w->find("Canvas/Holder/Patient/Figure")->get<kd::Animator>()->play("CharacterIdle");
  // The tool has left the finger, so it is placed directly. Row is centred and as large as the
  // canvas, which makes local and canvas coordinates equal. The figure was put back to
  // CharacterIdle just before, so a second dressing would show as CharacterClothes.
  d.tool->setLocalPosition({0, -500, 0});
  d.w.frames(2, 0.02);
  d.tool->setLocalPosition({kPlace.x, kPlace.y, 0});
  d.w.frames(2, 0.02);
  EXPECT_EQ(d.state("Canvas/Holder/Patient/Figure"), "CharacterIdle");
  EXPECT_EQ(d.level->phaseQuestsCompleted[0], 1);
}

TEST(DressingItem, WithoutAPatientFigureInTheCharacterHolderTheStartIsAnError) {
  // The constructor already runs the first frame, so the error is in the log by the time it
  // returns.
  DressingWorld d(false);
  EXPECT_TRUE(d.w.logged("Canvas/Row/DressingItem: the level's characterHolder holds no patient figure with an Animator two levels down"));
}

}  // namespace

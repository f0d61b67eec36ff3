// The patient selection: the snapping list (layout, slot ranges, gliding, arrows, scale) and the
// selection manager (lock pictures, locked and unlocked choices, the unlock show).
#include <gtest/gtest.h>

#include "game/menus/level_select_manager.h"
#include "game/menus/scroll_rect_snap_controller.h"
#include "menu_scenes.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/scroll_rect.h"

namespace {

using menu_test::Json;
using menu_test::MenuWorld;

// The defaults describe a row of five slots, 400 wide with gaps of 100, so neighbouring slots lie
// 500 apart. Expected positions in the tests below that use the defaults build on that step.
struct ListSettings {
  float cell = 400;
  float spacing = 100;
  bool horizontal = true;
  int patients = 5;
};

// "CharacterSelect": the curtain, the list inside its scroll view, two arrows and the manager.
Json selectionScene(const ListSettings& s) {
  Json slots = Json::array();
  for (int i = 0; i < s.patients; ++i)
    slots.push_back({{"name", "Patient" + std::to_string(i)},
                     {"rect", menu_test::rect(0, 0, s.cell, s.cell)},
                     {"components", {{{"type", "Image"}}, {{"type", "Animator"}, {"controller", "slot.json"}}, {{"type", "Button"}}}},
                     {"children", {{{"name", "LockImage"}, {"rect", menu_test::rect()}, {"components", {{{"type", "Image"}}}}}}}});
  Json scene = menu_test::menuScene({});
  Json& canvas = scene["objects"][0];
  Json snap = {{"type", "ScrollRectSnapController"}, {"cellSizeX", s.cell}, {"cellSizeY", s.cell}, {"spacing", s.spacing},
               {"horizontalList", s.horizontal}, {"focusedElementScale", 1}, {"unfocusedElementsScale", 0.6}, {"lerpingSpeed", 0.25},
               {"shadeUnfocusedCharacters", true}, {"shadePercentage", 0.5}, {"backwardButton", "Canvas/Backward"},
               {"forwardButton", "Canvas/Forward"}};
  // The grid starts with a zero cell size and the content and view with arbitrary rectangles, so
  // the sizes the layout test reads back cannot simply be the ones written in the scene.
  Json grid = {{"type", "GridLayoutGroup"}, {"cellSize", {0, 0}}};
  Json content = {{"name", "Content"}, {"rect", menu_test::rect(0, 0, 100, 100)}, {"children", slots}};
  content["components"] = Json::array({grid, snap});
  Json view = {{"name", "ScrollView"}, {"rect", menu_test::rect(0, 0, 720, 720)}};
  view["components"] = Json::array({Json{{"type", "Image"}}, Json{{"type", "ScrollRect"}, {"content", "Canvas/ScrollView/Content"}}});
  view["children"] = Json::array({content});
  canvas["children"].push_back(view);
  for (const char* arrow : {"Backward", "Forward"})
    canvas["children"].push_back({{"name", arrow}, {"rect", menu_test::rect()}, {"components", {{{"type", "Image"}}, {{"type", "Button"}}}}});
  Json levels = Json::array(), positions = Json::array(), shades = Json::array();
  const float pitch = s.cell + s.spacing;
  // There is one gap fewer than there are patients: 5 * 400 + 4 * 100 = 2400.
  const float length = s.cell * static_cast<float>(s.patients) + s.spacing * static_cast<float>(s.patients - 1);
  for (int i = 0; i < s.patients; ++i) {
    levels.push_back("Canvas/ScrollView/Content/Patient" + std::to_string(i));
    // Patient 0 sits at the far positive end: 2400 / 2 - 400 / 2 = 1000, and each later patient is
    // one pitch lower, giving 1000, 500, 0, -500, -1000. The values go in x for a column as well.
    positions.push_back({length / 2 - s.cell / 2 - pitch * static_cast<float>(i), 0, 0});
  }
  canvas["children"].push_back({{"name", "Particles"}, {"rect", menu_test::rect()}});
  scene["objects"].push_back({{"name", "Selection"},
                              {"components", {{{"type", "LevelSelectManager"},
                                               {"listOfLevels", levels},
                                               {"scrollRectHolder", "Canvas/ScrollView/Content"},
                                               {"characterPositions", positions},
                                               {"particles", {"Canvas/Particles"}}}}}});
  return scene;
}

// Holds a menu world prepared for the selection scene. Its construction resets the global
// variables, so a test must set locks and indices after constructing it and before open(), where
// the scene's start hooks run.
struct SelectionWorld {
  explicit SelectionWorld(const ListSettings& s = {}) : settings(s) {
    // The controller is defined before open() because the Animator on each slot refers to it by
    // name. The state lengths matter to the timed tests: CharacterUnlocked lasts 1.0 s.
    m.w->service<kd::AnimationSystem>().defineController(
        "slot.json", Json::parse(R"({"layers": [{"defaultState": "CharacterIdle", "states": {"CharacterIdle": {"length": 0.1},
          "CharacterLocked": {"length": 0.5}, "CharacterSelected": {"length": 0.5}, "CharacterUnlocked": {"length": 1.0}}}]})"));
    // A choice ends by loading Level, so a scene of that name has to exist in the temporary assets
    // folder.
    m.assets.write("Level", menu_test::menuScene({}));
  }
  bool open() {
    // Fills in locks only when the test has set none: patient 0 is open and the other four are
    // locked.
    if (GlobalVariables::characterLocks.empty()) GlobalVariables::characterLocks = {"ja", "nein", "nein", "nein", "nein"};
    return m.open("CharacterSelect", selectionScene(settings));
  }
  // These helpers look the object up by path on each call and dereference the result, so they need
  // the selection scene to be active; after the change to Level the paths under ScrollView no
  // longer belong to the scene.
  ScrollRectSnapController& list() { return *m.object("Canvas/ScrollView/Content")->get<ScrollRectSnapController>(); }
  LevelSelectManager& manager() { return *m.object("Selection")->get<LevelSelectManager>(); }
  kd::GameObject* content() { return m.object("Canvas/ScrollView/Content"); }
  kd::GameObject* patient(int i) { return m.object("Canvas/ScrollView/Content/Patient" + std::to_string(i)); }
  bool lockShown(int i) { return patient(i)->childByName("LockImage")->get<kd::Image>()->enabled(); }
  std::string state(int i) { return patient(i)->get<kd::Animator>()->currentStateName(); }
  float position() { return settings.horizontal ? content()->localPosition().x : content()->localPosition().y; }
  // Puts the list at a position along its own axis and gives the scroll view a speed along that
  // axis, as if a drag had just been released there. The other coordinate of the position is kept,
  // while the other part of the velocity becomes zero.
  void placeAt(float x, float speed) {
    kd::Vec3 p = content()->localPosition();
    (settings.horizontal ? p.x : p.y) = x;
    content()->setLocalPosition(p);
    kd::Vec2 v = settings.horizontal ? kd::Vec2{speed, 0} : kd::Vec2{0, speed};
    m.object("Canvas/ScrollView")->get<kd::ScrollRect>()->setVelocity(v);
  }
  std::string scene() { return m.w->scenes().activeSceneName(); }

  ListSettings settings;
  MenuWorld m;
};

TEST(SnapList, TheLayoutFollowsTheCellSizeAndSpacing) {
  // t is half the distance between two slots: (400 + 100) / 2 = 250, and (300 + 0) / 2 = 150. The
  // second case has other cells and gaps but the same pitch of 500, so its snap positions equal
  // the first case's while its length grows to 5 * 460 + 4 * 40 = 2460.
  const struct {
    ListSettings s;
    float length, t;
    std::vector<float> snaps;
  } cases[] = {
      {{400, 100, true, 5}, 2400, 250, {1000, 500, 0, -500, -1000}},
      {{460, 40, true, 5}, 2460, 250, {1000, 500, 0, -500, -1000}},
      {{300, 0, true, 3}, 900, 150, {300, 0, -300}},
      {{400, 100, false, 5}, 2400, 250, {1000, 500, 0, -500, -1000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("cell " + std::to_string(c.s.cell) + " spacing " + std::to_string(c.s.spacing) + (c.s.horizontal ? " row" : " column"));
    GlobalVariables::ResetClassState();
    SelectionWorld w(c.s);
    ASSERT_TRUE(w.open());
    ScrollRectSnapController& list = w.list();
    EXPECT_FLOAT_EQ(list.currentCharCheckTemp, c.t);
    ASSERT_EQ(list.snapPositions.size(), c.snaps.size());
    for (size_t i = 0; i < c.snaps.size(); ++i) EXPECT_FLOAT_EQ(list.snapPositions[i], c.snaps[i]) << i;
    const kd::Vec2 size = w.content()->rectSize();
    EXPECT_FLOAT_EQ(c.s.horizontal ? size.x : size.y, c.length);
    EXPECT_EQ(w.m.object("Canvas/ScrollView")->rectSize(), (kd::Vec2{c.s.cell, c.s.cell})) << "the window is one slot";
    auto* scroll = w.m.object("Canvas/ScrollView")->get<kd::ScrollRect>();
    EXPECT_EQ(scroll->horizontal, c.s.horizontal);
    EXPECT_EQ(scroll->vertical, !c.s.horizontal);
    auto* grid = w.content()->get<kd::GridLayoutGroup>();
    EXPECT_EQ(grid->cellSize, (kd::Vec2{c.s.cell, c.s.cell}));
    EXPECT_EQ(grid->constraintCount, 1);
    EXPECT_EQ(list.listOfCharacters.size(), static_cast<size_t>(c.s.patients));
  }
}

TEST(SnapList, SlotRangesOverlapByOneUnitAndTheLowerSlotWins) {
  GlobalVariables::ResetClassState();
  SelectionWorld w;
  ASSERT_TRUE(w.open());
  // Slot 0 is centred on 1000 and reaches 250 to either side, so 750 still belongs to it, although
  // 750 is equally far from slot 1 at 500. One unit further, 749 falls to slot 1. Positions beyond
  // the outer edges, such as 1251, belong to no slot.
  const struct {
    float x;
    std::optional<int> slot;
  } cases[] = {{1250, 0}, {1251, std::nullopt}, {750, 0}, {749, 1}, {250, 1}, {249, 2}, {-1250, 4}, {-1251.5f, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(w.list().SlotAt(c.x), c.slot) << c.x;
}

TEST(SnapList, ASlowReleaseGlidesToTheNearestSlotAndAFastOneCoasts) {
  // From 260 the way to 500 is 240 and the way to 0 is 260, so slot 1 wins; from 240 it is the
  // reverse. In a column the patients count from the other end: 500 is patient 3 and -1000 is
  // patient 0.
  const struct {
    bool horizontal;
    float x, speed;
    float target;
    int patient;
  } cases[] = {
      {true, 260, 10, 500, 1},   {true, 240, -50, 0, 2},  {true, 990, 0, 1000, 0},
      {false, 260, 10, 500, 3},  {false, -760, 0, -1000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.horizontal ? "row" : "column") + " at " + std::to_string(c.x));
    GlobalVariables::ResetClassState();
    ListSettings s;
    s.horizontal = c.horizontal;
    SelectionWorld w(s);
    ASSERT_TRUE(w.open());
    // The list gets a second's worth of frames to settle after opening, so that the placement that
    // follows is what the result depends on.
    w.m.w.frames(60);
    w.placeAt(c.x, c.speed);
    w.m.w.frames(90);
    // The comparison is nearly exact, so the glide has to finish on the snap position; a list that
    // only creeps closer to it would fail.
    EXPECT_FLOAT_EQ(w.position(), c.target);
    EXPECT_EQ(w.list().currentCharacter, c.patient);
    EXPECT_FALSE(w.list().lerping);
    EXPECT_FLOAT_EQ(w.patient(c.patient)->localScale().x, 1);
    for (int i = 0; i < 5; ++i)
      if (i != c.patient) {
        EXPECT_FLOAT_EQ(w.patient(i)->localScale().x, 0.6f) << i;
      }
  }
  GlobalVariables::ResetClassState();
  SelectionWorld w;
  ASSERT_TRUE(w.open());
  w.m.w.frames(60);
  // The position is the same 260 as in the first case, so the speed of 500 is what keeps the list
  // from gliding to a slot.
  w.placeAt(260, 500);
  w.m.w.frame();
  EXPECT_FALSE(w.list().lerping) << "a list moving at 100 or more coasts on";
}

TEST(SnapList, PatientsBetweenSlotsAreScaledAndShadedByTheirDistance) {
  GlobalVariables::ResetClassState();
  SelectionWorld w;
  ASSERT_TRUE(w.open());
  w.m.w.frames(60);
  ScrollRectSnapController& list = w.list();
  // The scene lists no shade images, so the test supplies them, in patient order; the list shades
  // by index.
  list.shadeImages = {w.patient(0)->get<kd::Image>(), w.patient(1)->get<kd::Image>(), w.patient(2)->get<kd::Image>()};
  w.placeAt(750, 0);  // half way between patients 0 and 1
  list.holdingRect = true;
  w.m.w->service<kd::Input>().feedPointerDown({20, 20});  // held, so the list stays put
  w.m.w.frame();
  // At an equal distance the lower slot is the current one, in line with the slot ranges.
  EXPECT_EQ(list.currentCharacter, 0);
  // Each patient is 250 from the centre, half of the 500 pitch, so each effect is half applied:
  // the scale is halfway between 1 and 0.6, which is 0.8, and the shade is 1 - 0.5 * 0.5 = 0.75.
  EXPECT_NEAR(w.patient(0)->localScale().x, 0.8f, 1e-5);
  EXPECT_NEAR(w.patient(1)->localScale().x, 0.8f, 1e-5);
  EXPECT_NEAR(w.patient(0)->get<kd::Image>()->color.r, 0.75f, 1e-5);
  EXPECT_NEAR(w.patient(1)->get<kd::Image>()->color.r, 0.75f, 1e-5);
  w.m.w->service<kd::Input>().feedPointerUp({20, 20});
  w.m.w.frame();
}

TEST(SnapList, TheArrowsStepOnePatientAndRestForAFractionOfASecond) {
  GlobalVariables::ResetClassState();
  SelectionWorld w;
  ASSERT_TRUE(w.open());
  w.m.w.frames(60);
  ScrollRectSnapController& list = w.list();
  kd::GameObject* backward = w.m.object("Canvas/Backward");
  kd::GameObject* forward = w.m.object("Canvas/Forward");
  EXPECT_FLOAT_EQ(backward->get<kd::Image>()->color.a, 0.3f) << "no way back from patient 0";
  EXPECT_FALSE(backward->get<kd::Button>()->interactable);
  EXPECT_FLOAT_EQ(forward->get<kd::Image>()->color.a, 1);
  // A press towards a missing patient must not count as a press, or it would start the rest period
  // and block the forward press that follows.
  list.BackwardButtonPressed();
  EXPECT_FALSE(list.buttonPressed);
  w.m.w.soundsStarted();
  list.ForwardButtonPressed();
  EXPECT_EQ(list.currentCharacter, 1);
  EXPECT_EQ(w.m.w.soundsStarted(), std::vector<std::string>{});  // no sound manager in this world
  list.ForwardButtonPressed();
  EXPECT_EQ(list.currentCharacter, 1) << "a second press within 0.4 s is ignored";
  // Just longer than the 0.4 s rest, so the next press counts again.
  w.m.w.seconds(0.45);
  list.ForwardButtonPressed();
  EXPECT_EQ(list.currentCharacter, 2);
  w.m.w.seconds(1.5);
  EXPECT_FLOAT_EQ(w.position(), 0);
  EXPECT_FLOAT_EQ(backward->get<kd::Image>()->color.a, 1);
  EXPECT_FLOAT_EQ(forward->get<kd::Image>()->color.a, 1);
  // Starting from patient 2, two presses reach patient 4 and the third has nowhere to go. The 0.5
  // s between them outlasts the rest, so it is the end of the list that stops the third.
  for (int i = 0; i < 3; ++i) {
    list.ForwardButtonPressed();
    w.m.w.seconds(0.5);
  }
  w.m.w.seconds(1.5);
  EXPECT_EQ(list.currentCharacter, 4);
  EXPECT_FLOAT_EQ(forward->get<kd::Image>()->color.a, 0.3f);
}

TEST(PatientSelection, LockPicturesShowWhichPatientsAreLocked) {
  // A lock opens only on the word that belongs to its slot. In the last case slot 2 holds a word
  // that is neither its own nor "nein", and its picture stays shown just as for "nein".
  const struct {
    std::vector<std::string> locks;
    int lastUnlocked;
    std::vector<bool> shown;
  } cases[] = {
      {{"ja", "nein", "nein", "nein", "nein"}, 0, {false, true, true, true, true}},
      {{"ja", "sugi", "bugi", "nein", "nein"}, 2, {false, false, false, true, true}},
      {{"ja", "sugi", "bugi", "botko", "smotko"}, 4, {false, false, false, false, false}},
      {{"ja", "sugi", "wrong", "nein", "nein"}, 1, {false, false, true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("last unlocked " + std::to_string(c.lastUnlocked));
    GlobalVariables::ResetClassState();
    SelectionWorld w;
    GlobalVariables::characterLocks = c.locks;
    GlobalVariables::lastUnlockedCharacterIndex = c.lastUnlocked;
    ASSERT_TRUE(w.open());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.lockShown(i), c.shown[static_cast<size_t>(i)]) << i;
  }
}

TEST(PatientSelection, TheListOpensOnThePatientPlayedLast) {
  GlobalVariables::ResetClassState();
  SelectionWorld w;
  GlobalVariables::characterLocks = {"ja", "sugi", "bugi", "nein", "nein"};
  GlobalVariables::lastUnlockedCharacterIndex = 2;
  GlobalVariables::selectedCharacterIndex = 1;
  ASSERT_TRUE(w.open());
  // Patient 1 snaps at 500. The check comes right after the first frame, so the list must be
  // placed there at once instead of gliding over from patient 0.
  EXPECT_FLOAT_EQ(w.position(), 500);
  w.m.w.frames(30);
  EXPECT_EQ(w.list().currentCharacter, 1);
}

TEST(PatientSelection, ALockedPatientShakesAndStays) {
  GlobalVariables::ResetClassState();
  SelectionWorld w;
  ASSERT_TRUE(w.open());
  // Set after opening, so the list is still on its opening patient and any later change of the
  // index can only come from the choice itself.
  GlobalVariables::selectedCharacterIndex = 0;  // played last
  w.manager().SelectCharacter(3);
  EXPECT_EQ(w.state(3), "CharacterLocked");
  EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 0) << "only tapped: the next selection still opens on the patient played last";
  EXPECT_FALSE(w.m.curtainBlocks());
  // Longer than the 3.2 s an accepted choice needs to change the scene, so a delayed load would be
  // noticed.
  w.m.w.seconds(4);
  EXPECT_EQ(w.scene(), "CharacterSelect");
}

TEST(PatientSelection, AnIndexOutsideThePatientsIsRefusedBeforeItIsStored) {
  GlobalVariables::ResetClassState();
  SelectionWorld w;
  ASSERT_TRUE(w.open());
  GlobalVariables::selectedCharacterIndex = 0;
  // With five patients the valid indices are 0 to 4, so 5 is the first one past the end. Both
  // entry points, the manager's and the list's, have to refuse it.
  for (int index : {-1, 5, 99}) {
    w.manager().SelectCharacter(index);
    w.list().SelectCharacter(index);
    EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 0) << index;
  }
  w.m.w.seconds(4);
  EXPECT_EQ(w.scene(), "CharacterSelect");
}

TEST(PatientSelection, AnUnlockedPatientOpensItsLevelBehindTheCurtain) {
  GlobalVariables::ResetClassState();
  SelectionWorld w;
  ASSERT_TRUE(w.open());
  w.manager().SelectCharacter(0);
  EXPECT_EQ(w.state(0), "CharacterSelected");
  EXPECT_TRUE(w.m.curtainBlocks());
  EXPECT_FALSE(w.m.object("Canvas/Particles")->activeSelf());
  // The waits bracket two moments. The curtain still idles at 1.15 s and arrives by 1.25 s; the
  // scene is unchanged at 3.15 s and is Level by 3.25 s. Moving either delay by more than about
  // 0.05 s breaks a check.
  w.m.w.seconds(1.15);
  EXPECT_EQ(w.m.curtainState(), "LoadingIdle");
  w.m.w.seconds(0.1);
  EXPECT_TRUE(GlobalVariables::playLoadingDepart);
  EXPECT_EQ(w.m.curtainState(), "LoadingArriving");
  w.m.w.seconds(1.9);
  EXPECT_EQ(w.scene(), "CharacterSelect");
  w.m.w.seconds(0.1);
  EXPECT_EQ(w.scene(), "Level") << "3.2 s after the choice";
  EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 0);
}

TEST(PatientSelection, TheListsOwnChoiceTakesOnlyTheCentredPatient) {
  GlobalVariables::ResetClassState();
  SelectionWorld w;
  ASSERT_TRUE(w.open());
  w.m.w.frames(30);
  // Patient 0 is centred here, so the same call does nothing for patient 1 and starts the level
  // for patient 0.
  w.list().SelectCharacter(1);
  EXPECT_FALSE(w.m.curtainBlocks());
  w.list().SelectCharacter(0);
  EXPECT_TRUE(w.m.curtainBlocks());
  EXPECT_EQ(w.state(0), "CharacterSelected");
  // Just past the 3.2 s that the manager's own choice takes, so both routes share the same timing.
  w.m.w.seconds(3.3);
  EXPECT_EQ(w.scene(), "Level");
}

TEST(PatientSelection, TheUnlockShowRevealsTheNewestPatient) {
  GlobalVariables::ResetClassState();
  SelectionWorld w;
  GlobalVariables::characterLocks = {"ja", "sugi", "bugi", "nein", "nein"};
  GlobalVariables::lastUnlockedCharacterIndex = 2;
  GlobalVariables::selectedCharacterIndex = 1;
  // With this flag set the list opens on the last unlocked patient, 2, whose snap position is 0,
  // and not on the selected patient 1 at 500.
  GlobalVariables::playCharacterUnlockAnimation = true;
  GlobalVariables::playLoadingDepart = true;
  ASSERT_TRUE(w.open());
  EXPECT_FLOAT_EQ(w.position(), 0) << "the list opens on the new patient";
  // These locks would normally hide the picture of patient 2; it is kept visible here so that the
  // show can remove it.
  EXPECT_TRUE(w.lockShown(2));
  EXPECT_TRUE(w.m.curtainBlocks());
  w.m.w.seconds(1.15);
  EXPECT_EQ(w.state(2), "CharacterIdle");
  w.m.w.seconds(0.1);
  EXPECT_EQ(w.state(2), "CharacterUnlocked");
  // The flag is cleared as soon as the animation starts, so coming back to this scene does not
  // play the show again.
  EXPECT_FALSE(GlobalVariables::playCharacterUnlockAnimation);
  EXPECT_TRUE(w.lockShown(2));
  EXPECT_TRUE(w.m.curtainBlocks());
  // The animation starts at about 1.2 s and lasts 1.0 s, so by 2.25 s it has ended; only then do
  // the lock picture and the touch block go away.
  w.m.w.seconds(1.0);
  EXPECT_FALSE(w.lockShown(2));
  EXPECT_FALSE(w.m.curtainBlocks()) << "touches are taken again 2.2 s after arrival";
}

}  // namespace

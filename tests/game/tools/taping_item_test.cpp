/*
 * Plays the taping tool with fed pointer events and fixed time steps, then reads the outcome from
 * component fields, animator states, active flags and started sounds. Options go through scene()
 * into JSON, which TapingWorld loads before it makes the set-up calls and runs a start frame. The
 * longer tests follow one path: grab the tool at home, move it onto a spot, let go, tap until the
 * spot is done, and check where tool, hint and level ended up. SoundManager and LevelManager hold
 * class-wide state, so it is reset around each world. Frame times matter, because a tap counts 0.7
 * s after it is accepted.
 */
#include "game/tools/taping_item.h"

#include <gtest/gtest.h>

#include <set>

#include "game/audio/sound_manager.h"
#include "game/level/level_manager.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/item_drag_script.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "support/test_world.h"

namespace {

using Json = nlohmann::json;
using kd::test::TestWorld;

// A treatment scene around one taping tool "Plaster" resting at (0, -500) on the canvas, with its
// candidate spots T0, T1, ... at (-240 + 160 k, 200), a second tool "Other" in the same row and an
// outer tool "Outer". Canvas pixels are screen pixels minus (360, 640); world units are canvas
// pixels / 100.
struct Options {
  int candidates = 1;
  // Merged over the defaults in scene(), so a test names just the settings it changes.
  Json taping = Json::object();  // TapingItem settings on top of the defaults
  // One quota per phase: {2, 1} means two finished tools for phase 0 and one for phase 1.
  // currentPhase indexes this list, so it must stay below its size.
  std::vector<int> phaseQuests = {1, 1};
  int currentPhase = 0;
};

Json rect(float x, float y, float w, float h) { return {{"anchoredPosition", {x, y}}, {"size", {w, h}}}; }
Json animator(const char* controller) { return {{"type", "Animator"}, {"controller", controller}}; }
Json trigger(float size) { return {{"type", "BoxCollider2D"}, {"size", {size, size}}, {"isTrigger", true}}; }
Json look() { return {{"name", "Look"}, {"rect", rect(0, 0, 130, 130)}, {"components", {{{"type", "Image"}}}}}; }
kd::Vec2 spotAt(int k) { return {-240.0f + 160.0f * static_cast<float>(k), 200.0f}; }
const kd::Vec2 kHome{0, -500};

void expectNear(kd::Vec3 actual, kd::Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5);
  EXPECT_NEAR(actual.y, expected.y, 1e-5);
  EXPECT_NEAR(actual.z, expected.z, 1e-5);
}

// The scene's animators refer to these controllers by name, so they are defined before the scene
// is loaded. Each has a single layer, and every state lasts 0.5 s, shorter than the 0.7 s after
// which a tap counts.
void defineControllers(kd::Engine& engine) {
  auto& animation = engine.service<kd::AnimationSystem>();
  auto define = [&](const char* name, const char* first, std::initializer_list<const char*> names) {
    Json states = Json::object();
    for (const char* n : names) states[n] = {{"length", 0.5}};
    animation.defineController(name, {{"layers", {{{"defaultState", first}, {"states", states}}}}});
  };
  define("tool.json", "ItemRest", {"ItemRest", "ItemBlinking", "PlasterTap", "PlasterTapingFinal", "PlasterIdle"});
  // The active states carry the spot's name: touching T1 is expected to play T1Active. There are
  // three of them, so a scene with a fourth candidate needs a T3Active here as well.
  define("spot.json", "Waiting", {"Waiting", "T0Active", "T1Active", "T2Active"});
  define("check.json", "CheckIconInvis", {"CheckIconInvis", "CheckIconVisible", "CheckIconFinished"});
  define("marker.json", "ItemNotDone", {"ItemNotDone", "ItemDoneAnimation"});
  define("patient.json", "CharacterIdle", {"CharacterIdle", "CharacterSad", "CharacterClothes"});
}

// Objects are linked by path strings such as "Canvas/Row/Plaster", so renaming or moving a node
// means changing each path that leads to it, here and in the tests.
Json scene(const Options& o) {
  Json spots = Json::array(), rings = Json::array(), spotPaths = Json::array(), ringPaths = Json::array();
  // Spot k and ring k are pushed together, at the same place and at the same index of both path
  // lists. The set-up test depends on that pairing when it expects T2 to come with Ring2.
  for (int k = 0; k < o.candidates; ++k) {
    const std::string name = "T" + std::to_string(k);
    spots.push_back({{"name", name},
                     {"rect", rect(spotAt(k).x, spotAt(k).y, 80, 80)},
                     {"components", {trigger(80)}},
                     {"children", {{{"name", "AnimationHolder"}, {"rect", rect(0, 0, 80, 80)}, {"components", {animator("spot.json")}}}}}});
    rings.push_back({{"name", "Ring" + std::to_string(k)}, {"rect", rect(spotAt(k).x, spotAt(k).y, 80, 80)}});
    spotPaths.push_back("Canvas/Spots/" + name);
    ringPaths.push_back("Canvas/Rings/Ring" + std::to_string(k));
  }
  // Minimum and maximum are both set to the number of candidates, so by default no spot is removed
  // and a test can go to any spot it names.
  Json taping = {{"type", "TapingItem"},
                 {"allTargetItems", spotPaths},
                 {"allIndicatorImagesObjectHolders", ringPaths},
                 {"targetItemsCountMin", o.candidates},
                 {"targetItemsCountMax", o.candidates},
                 {"tapsNeeded", 3},
                 {"itemAnimatedWhenOverItem", true},
                 {"anim", "Canvas/Row/Plaster"},
                 {"animationName", "PlasterTap"},
                 {"itemSound", "BandageSound"},
                 {"ObjectAnimateWhenTargetReached", true},
                 {"setItemScaleWhenTargetReached", true},
                 {"itemReachedScale", {0.8, 0.8, 1}},
                 {"playFinishedItemUsingParticle", true},
                 {"thisItemMakesCharacterSad", true},
                 {"tappingAnimationHolder", "Canvas/Row/Plaster/TapHint"},
                 {"tutorialObjectHolder", "Canvas/Hint"},
                 {"buttonsHolder", "Canvas/Buttons"},
                 {"tutorialImageHolder", "Canvas/Hint/Picture"},
                 {"thisItemTutorialImage", "plaster_hint.svg"},
                 {"tutorialCheckImageObjectHolder", "Canvas/Hint/Check"},
                 {"finishedUsingItemMarkHolder", "Canvas/Marker"}};
  // A JSON merge patch replaces scalars and whole arrays, adds new keys, and removes a key whose
  // patch value is null. It has to run before the settings are copied into the plaster node below.
  taping.merge_patch(o.taping);
  const Json drag = {{"type", "ItemDragScript"}, {"draggingSpeed", 50.0}, {"returnToStartPosition", true}};
  // With no targets of their own, these tools have nothing to finish. They are there to show
  // whether the movement lock reaches a tool in the same row and one outside it.
  const Json idleTool = {{"type", "HoldItemOverItem"}, {"targetItemsCountMin", 0}, {"targetItemsCountMax", 0}};
  // The grab area is 60 px wide although the tool is drawn at 130 px. Against an 80 px spot the
  // two boxes meet once the centres are less than (60 + 80) / 2 = 70 px apart on both axes.
  Json plaster = {{"name", "Plaster"},
                  {"rect", rect(kHome.x, kHome.y, 130, 130)},
                  {"components", {trigger(60), drag, taping, animator("tool.json")}},
                  {"children",
                   {look(),
                    {{"name", "OnSpot"}, {"rect", rect(0, 0, 130, 130)}, {"active", false}},
                    {{"name", "TapHint"}, {"rect", rect(50, -50, 60, 60)}, {"active", false}}}}};
  Json canvas = {
      {"name", "Canvas"},
      {"components", {{{"type", "Canvas"}}}},
      {"children",
       {{{"name", "TopLimit"}, {"rect", rect(0, 400, 10, 10)}},
        {{"name", "Patient"}, {"rect", rect(0, 150, 460, 720)}, {"components", {animator("patient.json")}}},
        {{"name", "Spots"}, {"rect", rect(0, 0, 720, 1280)}, {"children", spots}},
        {{"name", "Rings"}, {"rect", rect(0, 0, 720, 1280)}, {"children", rings}},
        {{"name", "Row"},
         {"rect", rect(0, 0, 720, 1280)},
         {"children", {plaster, {{"name", "Other"}, {"rect", rect(200, -500, 130, 130)}, {"components", {drag, idleTool}}, {"children", {look()}}}}}},
        {{"name", "Outer"}, {"rect", rect(-300, -500, 130, 130)}, {"components", {drag, idleTool}}},
        {{"name", "Hint"},
         {"rect", rect(0, 500, 260, 180)},
         {"active", false},
         {"children",
          {{{"name", "Picture"}, {"rect", rect(0, 0, 100, 100)}, {"components", {{{"type", "Image"}}}}},
           {{"name", "Check"}, {"rect", rect(90, 0, 60, 60)}, {"children", {{{"name", "Icon"}, {"rect", rect(0, 0, 60, 60)}, {"components", {animator("check.json")}}}}}}}}},
        {{"name", "Buttons"}, {"rect", rect(0, 580, 720, 120)}},
        {{"name", "Marker"}, {"rect", rect(45, -535, 70, 70)}, {"components", {animator("marker.json")}}},
        {{"name", "Next"}, {"rect", rect(280, 580, 120, 120)}, {"active", false}}}}};
  // The completed counts start as one zero per phase, sized from phaseQuests so that both lists
  // can be indexed by the same phase.
  Json level = {{"name", "Level"},
                {"components",
                 {{{"type", "LevelManager"},
                   {"currentPhase", o.currentPhase},
                   {"phaseQuests", o.phaseQuests},
                   {"phaseQuestsCompleted", std::vector<int>(o.phaseQuests.size(), 0)},
                   {"nextPhaseButton", "Canvas/Next"},
                   {"innerItemsHolder", "Canvas/Row"},
                   {"outerItems", {"Canvas/Outer"}}}}}};
  Json sounds = Json::array(), manager = {{"type", "SoundManager"}};
  // Each entry reads field:Clip. "bandageSound:BandageSound" becomes a child object bandageSound
  // with the clip BandageSound.ogg, and the manager's bandageSound field points to it as
  // "./bandageSound". The tests count sounds by the clip name without its extension.
  for (const char* s : {"smallParticle:SmallParticle", "bigParticle:BigParticle", "bandageSound:BandageSound"}) {
    const std::string entry = s, field = entry.substr(0, entry.find(':')), clip = entry.substr(entry.find(':') + 1) + ".ogg";
    manager[field] = "./" + field;
    sounds.push_back({{"name", field}, {"components", {{{"type", "AudioSource"}, {"clip", clip}}}}});
  }
  Json soundManager = {{"name", "SoundManager"}, {"components", {manager}}, {"children", sounds}};
  return {{"objects", {canvas, level, soundManager}}};
}

// The world with the scene loaded, the tools set up at their homes as the level layout does it.
struct TapingWorld {
  // The order matters: class state left by an earlier test is cleared first, the controllers exist
  // before the scene that names them, and the set-up calls come before the start frame. The tool's
  // SetItemAwake runs ahead of the drag scripts' ItemDragAwake.
  explicit TapingWorld(const Options& o = {}, TestWorld::Options world = {}) : w(world) {
    SoundManager::ResetClassState();
    LevelManager::ResetClassState();
    defineControllers(w.engine());
    w.load(scene(o));
    tool = w->find("Canvas/Row/Plaster");
    taping = tool->get<TapingItem>();
    drag = tool->get<ItemDragScript>();
    level = w->find("Level")->get<LevelManager>();
    // The scene JSON does not set this animator, so it is handed over here; the checks for the sad
    // and idle patient read the same one.
    level->characterAnimator = w->find("Canvas/Patient")->get<kd::Animator>();
    taping->SetItemAwake();
    for (const char* path : {"Canvas/Row/Plaster", "Canvas/Row/Other", "Canvas/Outer"}) w->find(path)->get<ItemDragScript>()->ItemDragAwake();
    // Taken before the start frame, so the first call of sounds() also covers whatever that frame
    // starts.
    soundMark = w->service<kd::AudioSystem>().startedMark();
    w.frame(0.02);  // start
  }
  ~TapingWorld() {
    // The body of a destructor runs before the members are destroyed, so the class state is
    // cleared while the world still exists.
    SoundManager::ResetClassState();
    LevelManager::ResetClassState();
  }

  kd::Input& input() { return w->service<kd::Input>(); }
  // Moves the origin from the canvas centre to the screen corner: home (0, -500) becomes (360,
  // 140), and spot 0 at (-240, 200) becomes (120, 840).
  static kd::Vec2 screen(kd::Vec2 canvas) { return {canvas.x + 360, canvas.y + 640}; }
  // An event is only queued by the feed call; the frame after it lets the game react. A tap, being
  // down and up, therefore takes two frames or 0.04 s.
  void down(kd::Vec2 canvas) { input().feedPointerDown(screen(canvas)); w.frame(0.02); }
  void moveTo(kd::Vec2 canvas) { input().feedPointerMove(screen(canvas)); w.frame(0.02); }
  // Releases at the last pointer position, so letting go adds no movement of its own.
  void up() { input().feedPointerUp(input().pointerPosition()); w.frame(0.02); }
  void tap(kd::Vec2 canvas) { down(canvas); up(); }
  // Grabs the tool at home and puts it on spot k; it is there after the next physics step.
  void ontoSpot(int k) {
    // The press must hit the tool, so it has to be back at home before this is called. The finger
    // stays down afterwards, which lets a test check the landing before it calls up().
    down(kHome);
    moveTo(spotAt(k));
    w.frame(0.02);
  }
  // Taps the tool where it sits and lets the tap animation run out.
  void tapAndWait(int k) {
    tap(spotAt(k));
    // Together with the two frames of the tap this makes 0.74 s, just past the 0.7 s a tap needs
    // to count, so the next tap is accepted.
    w.seconds(0.7, 0.02);
  }
  // Returns what started since the previous call. Tests call it once and drop the result to leave
  // the sounds of the grab out of a later count.
  std::vector<std::string> sounds() { return w->service<kd::AudioSystem>().takeStartedSince(soundMark); }
  size_t count(const std::vector<std::string>& all, const std::string& name) { return static_cast<size_t>(std::count(all.begin(), all.end(), name)); }
  std::string state(const std::string& path) { return w->find(path)->get<kd::Animator>()->currentStateName(); }
  bool active(const std::string& path) { return w->find(path)->activeSelf(); }
  bool dragEnabled(const std::string& path) { return w->find(path)->get<ItemDragScript>()->enabled(); }

  // Owns all objects of the scene. The pointers below are looked up in it and must not be used
  // after it is gone.
  TestWorld w;
  kd::GameObject* tool = nullptr;
  TapingItem* taping = nullptr;
  ItemDragScript* drag = nullptr;
  LevelManager* level = nullptr;
  size_t soundMark = 0;
};

// The number of spots is drawn at random, so sixteen seeds are tried and the counts collected.
// With minimum 1 and maximum 3 the result must be 1 or 2 and never 3.
TEST(TapingItemSetUp, ChoosesBetweenTheMinimumAndTheExclusiveMaximumAndRemovesTheRest) {
  std::set<size_t> seen;
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE(seed);
    TestWorld::Options world;
    world.seed = seed;
    TapingWorld t({.candidates = 3, .taping = {{"targetItemsCountMin", 1}, {"targetItemsCountMax", 3}}}, world);
    const TapingItem& p = *t.taping;
    const size_t n = p.targetItems.size();
    seen.insert(n);
    EXPECT_EQ(p.itemsDone, std::vector<bool>(n, false));
    ASSERT_EQ(p.indicatorImagesObjects.size(), n);
    for (size_t i = 0; i < n; ++i) {
      // The chosen spots need not be the first candidates, so the ring is matched by number and
      // not by index: T2 gives "2" and must come with Ring2.
      EXPECT_EQ(p.indicatorImagesObjects[i]->name(), "Ring" + p.targetItems[i]->name().substr(1));
      EXPECT_FALSE(p.indicatorImagesObjects[i]->activeSelf());
    }
    EXPECT_EQ(t.w->find("Canvas/Spots")->childCount(), n) << "the unchosen spots are gone";
    EXPECT_EQ(p.tapsOnItem, 0);
    EXPECT_TRUE(p.canTap);
  }
  // Also fails if one of the two counts never turned up, which checking each seed against the
  // range would miss.
  EXPECT_EQ(seen, (std::set<size_t>{1, 2}));
}

TEST(TapingItem, AGrabShowsTheHintAndTheOpenSpotsAndLettingGoAwayFromThemHidesThem) {
  TapingWorld t({.candidates = 2});
  t.down(kHome);
  EXPECT_TRUE(t.drag->isHoldingItem);
  EXPECT_TRUE(t.active("Canvas/Hint"));
  EXPECT_FALSE(t.active("Canvas/Buttons"));
  EXPECT_EQ(t.w->find("Canvas/Hint/Picture")->get<kd::Image>()->sprite.name, "plaster_hint.svg");
  EXPECT_EQ(t.state("Canvas/Hint/Check/Icon"), "CheckIconInvis");
  EXPECT_TRUE(t.active("Canvas/Rings/Ring0"));
  EXPECT_TRUE(t.active("Canvas/Rings/Ring1"));
  EXPECT_EQ(t.state("Canvas/Patient"), "CharacterSad");
  // This point is 500 px below the row of spots, far beyond the 70 px at which the triggers meet,
  // so the release counts as a miss.
  t.moveTo({0, -300});
  t.up();
  EXPECT_FALSE(t.drag->isHoldingItem);
  EXPECT_FALSE(t.active("Canvas/Hint"));
  EXPECT_TRUE(t.active("Canvas/Buttons"));
  EXPECT_FALSE(t.active("Canvas/Rings/Ring0"));
  EXPECT_EQ(t.state("Canvas/Patient"), "CharacterIdle");
  EXPECT_FALSE(t.taping->readyForTapping);
}

TEST(TapingItem, TouchingASpotFliesTheToolOntoItAndLocksTheOtherTools) {
  TapingWorld t({.candidates = 2});
  t.ontoSpot(1);
  EXPECT_TRUE(t.taping->readyForTapping);
  EXPECT_EQ(t.taping->activeSceneObject.get(), t.w->find("Canvas/Spots/T1"));
  // On screen every spot is well within 10 world units: the tool snaps onto it at once.
  expectNear(t.tool->position(), t.w->find("Canvas/Spots/T1")->position());
  EXPECT_EQ(t.tool->localScale(), (kd::Vec3{0.8f, 0.8f, 1}));
  EXPECT_TRUE(t.active("Canvas/Row/Plaster/OnSpot"));
  EXPECT_TRUE(t.active("Canvas/Row/Plaster/TapHint"));
  EXPECT_FALSE(t.active("Canvas/Rings/Ring0"));
  EXPECT_EQ(t.state("Canvas/Spots/T1/AnimationHolder"), "T1Active");
  EXPECT_EQ(t.state("Canvas/Spots/T0/AnimationHolder"), "Waiting");
  EXPECT_TRUE(t.w.logged("Here it's"));
  // The lock is looked at one frame after the landing, and it covers the taping tool itself as
  // well as the two others.
  t.w.frame(0.02);
  for (const char* path : {"Canvas/Row/Plaster", "Canvas/Row/Other", "Canvas/Outer"}) EXPECT_FALSE(t.dragEnabled(path)) << path;
  // Letting go leaves it there, still waiting for taps.
  t.up();
  EXPECT_TRUE(t.taping->readyForTapping);
  EXPECT_TRUE(t.active("Canvas/Hint"));
  expectNear(t.tool->position(), t.w->find("Canvas/Spots/T1")->position());
}

// Six taps are made, two per round, and the second of each pair falls into the running animation.
// Three sounds and three counts show that it neither plays nor counts.
TEST(TapingItem, EachTapPlaysTheTapAnimationTheLastOneTheFinalAndTapsDuringOneAreIgnored) {
  TapingWorld t;
  t.ontoSpot(0);
  t.up();
  t.sounds();
  const char* expected[] = {"PlasterTap", "PlasterTap", "PlasterTapingFinal"};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE("tap " + std::to_string(n + 1));
    t.tap(spotAt(0));
    EXPECT_EQ(t.state("Canvas/Row/Plaster"), expected[n]);
    EXPECT_FALSE(t.taping->canTap);
    EXPECT_FALSE(t.active("Canvas/Row/Plaster/TapHint"));
    t.tap(spotAt(0));  // during the animation: ignored
    // About 0.56 s have passed since the accepted tap, so it must not count yet. The 0.2 s that
    // follow bring this to about 0.76 s, past the 0.7 s limit.
    t.w.seconds(0.5, 0.02);
    EXPECT_EQ(t.taping->tapsOnItem, n) << "counted only after 0.7 s";
    t.w.seconds(0.2, 0.02);
    // The third tap completes the spot, so the count and the tap hint do not carry on as they do
    // after the first two.
    if (n < 2) {
      EXPECT_EQ(t.taping->tapsOnItem, n + 1);
      EXPECT_TRUE(t.taping->canTap);
      EXPECT_TRUE(t.active("Canvas/Row/Plaster/TapHint"));
    }
  }
  EXPECT_EQ(t.count(t.sounds(), "BandageSound"), 3u) << "one sound per accepted tap";
  EXPECT_EQ(t.taping->itemsDone, std::vector<bool>{true});
}

// One spot and three taps finish the tool in each case; what differs is the level. Quota {1, 1} is
// met by this tool, while {2, 1} leaves phase 0 at one of two, so neither the button nor the big
// particle sound may appear.
TEST(TapingItem, TheLastSpotTapedReportsTheToolOnceAndSendsEveryToolHome) {
  struct Case {
    std::vector<int> phaseQuests;
    int phase;
    bool nextPhaseButton;
    size_t bigParticles;
  };
  // The last phase shows no next-phase button; a phase short of its quota is not finished.
  const Case cases[] = {{{1, 1}, 0, true, 1}, {{1, 1}, 1, false, 1}, {{2, 1}, 0, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("phase " + std::to_string(c.phase) + " of quota " + std::to_string(c.phaseQuests[0]));
    TapingWorld t({.phaseQuests = c.phaseQuests, .currentPhase = c.phase});
    t.ontoSpot(0);
    t.up();
    t.sounds();
    for (int n = 0; n < 3; ++n) t.tapAndWait(0);
    EXPECT_EQ(t.taping->itemsDone, std::vector<bool>{true});
    EXPECT_EQ(t.level->phaseQuestsCompleted[static_cast<size_t>(c.phase)], 1);
    EXPECT_EQ(t.state("Canvas/Hint/Check/Icon"), "CheckIconFinished");
    EXPECT_EQ(t.state("Canvas/Marker"), "ItemDoneAnimation");
    EXPECT_EQ(t.state("Canvas/Row/Plaster"), "PlasterIdle");
    EXPECT_EQ(t.state("Canvas/Patient"), "CharacterIdle");
    EXPECT_EQ(t.active("Canvas/Next"), c.nextPhaseButton);
    EXPECT_FALSE(t.active("Canvas/Hint"));
    EXPECT_TRUE(t.active("Canvas/Buttons"));
    EXPECT_FALSE(t.taping->readyForTapping);
    const auto sounds = t.sounds();
    EXPECT_EQ(t.count(sounds, "BigParticle"), c.bigParticles);
    // This sound belongs to the finished tool, so it is expected once even when the phase stays
    // open.
    EXPECT_EQ(t.count(sounds, "SmallParticle"), 1u);
    for (const char* path : {"Canvas/Row/Plaster", "Canvas/Row/Other", "Canvas/Outer"}) EXPECT_TRUE(t.dragEnabled(path)) << path;
    // The drags are enabled again before the tool is back, so the glide gets a second of its own
    // before the position is compared.
    t.w.seconds(1.0, 0.02);
    EXPECT_EQ(t.tool->localPosition().xy(), kHome) << "glided home";
    // A finished tool is not grabbed again, and never counted twice.
    t.down(kHome);
    EXPECT_FALSE(t.drag->isHoldingItem);
    t.up();
    EXPECT_EQ(t.level->phaseQuestsCompleted[static_cast<size_t>(c.phase)], 1);
  }
}

// The spot's graphics and the lock outlast the 0.7 s count by a further second. The first check
// comes about 1.62 s after the last tap and the second about 1.77 s after it, one on each side of
// 1.7 s.
TEST(TapingItem, WithHideTargetGraphicsTheSpotGoesAndTheToolsMove1Point7SecondsAfterTheLastTap) {
  TapingWorld t({.taping = {{"hideTargetGraphics", true}}});
  t.ontoSpot(0);
  t.up();
  t.tapAndWait(0);
  t.tapAndWait(0);
  t.tap(spotAt(0));  // the last tap is accepted here
  t.w.seconds(1.6, 0.02);
  EXPECT_TRUE(t.active("Canvas/Spots/T0/AnimationHolder"));
  EXPECT_FALSE(t.dragEnabled("Canvas/Row/Other"));
  t.w.seconds(0.15, 0.02);
  EXPECT_FALSE(t.active("Canvas/Spots/T0/AnimationHolder"));
  EXPECT_TRUE(t.dragEnabled("Canvas/Row/Other"));
}

TEST(TapingItem, ASecondSpotIsTapedWithACountOfItsOwn) {
  TapingWorld t({.candidates = 2, .taping = {{"tapsNeeded", 2}}});
  // The chosen spots may be stored in either order. Taking the candidate number of targetItems[0]
  // makes itemsDone[0] the entry for the spot taped first, and 1 - first is the other one.
  const int first = t.taping->targetItems[0]->name() == "T0" ? 0 : 1;
  t.ontoSpot(first);
  t.up();
  t.tapAndWait(first);
  t.tapAndWait(first);
  EXPECT_EQ(t.taping->itemsDone[0], true);
  EXPECT_EQ(t.taping->itemsDone[1], false);
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 0) << "the tool is not finished yet";
  // A count left over from the first spot would let the second one finish with fewer than its two
  // taps.
  EXPECT_EQ(t.taping->tapsOnItem, 0);
  EXPECT_FALSE(t.taping->readyForTapping);
  // ontoSpot() presses at home, so the tool must have finished its glide before it can be grabbed
  // for the second spot.
  t.w.seconds(1.0, 0.02);
  EXPECT_EQ(t.tool->localPosition().xy(), kHome);

  t.ontoSpot(1 - first);
  EXPECT_TRUE(t.taping->readyForTapping);
  t.up();
  t.tapAndWait(1 - first);
  t.tapAndWait(1 - first);
  EXPECT_EQ(t.taping->itemsDone, (std::vector<bool>{true, true}));
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 1);
  EXPECT_EQ(t.state("Canvas/Marker"), "ItemDoneAnimation");
}

// The flight is started by a direct call, because a finger on the 720 px wide canvas cannot take
// the tool this far from a spot.
TEST(TapingItem, FromFarAwayTheToolApproachesInStepsOf0Point2AndSnapsOnceWithin10Units) {
  TapingWorld t;
  kd::GameObject* spot = t.w->find("Canvas/Spots/T0");
  spot->setLocalPosition({-1610, -500, 0});  // 16.1 world units left of the tool
  t.drag->setEnabled(false);                  // as the movement lock leaves it
  t.taping->GoToPositionAndAnimate(*spot, 0);
  int steps = 1;  // the first step is taken at once
  float x = t.tool->position().x;
  EXPECT_NEAR(x, -0.2f, 1e-4);
  while (!t.taping->readyForTapping && steps < 100) {
    t.w.frame(0.025);  // one step per frame
    // The snap covers the remaining 9.9 units in one frame, so the loop leaves before that jump is
    // compared with a step of 0.2.
    if (t.taping->readyForTapping) break;
    const float now = t.tool->position().x;
    EXPECT_NEAR(x - now, 0.2f, 1e-4);
    EXPECT_FLOAT_EQ(t.tool->position().y, -5);
    x = now;
    ++steps;
  }
  // After 30 steps 10.1 units remain, still more than 10, so one more step is needed before the
  // snap.
  EXPECT_EQ(steps, 31) << "16.1 - 31 x 0.2 = 9.9";
  EXPECT_TRUE(t.taping->readyForTapping);
  expectNear(t.tool->position(), spot->position());
}

// The tool still lands and waits on the spot with this setting off, but the taps are not counted,
// so the spot stays open.
TEST(TapingItem, WithoutItemAnimatedWhenOverItemNoTapIsAccepted) {
  TapingWorld t({.taping = {{"itemAnimatedWhenOverItem", false}}});
  t.ontoSpot(0);
  t.up();
  for (int n = 0; n < 3; ++n) t.tapAndWait(0);
  EXPECT_EQ(t.taping->tapsOnItem, 0);
  EXPECT_EQ(t.taping->itemsDone, std::vector<bool>{false});
  EXPECT_TRUE(t.taping->readyForTapping);
}

}  // namespace

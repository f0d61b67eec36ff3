/*
 * Checks how a level entry becomes rows of tools on screen, which markers and spots the tools get,
 * and how the patient's figure is made. Each test builds a LevelWorld from a list of tools, the
 * text of a level entry, a patient index and sometimes a patch to the level's fields; the set-up
 * has run by the time the constructor returns. The tests then read positions, markers and log
 * lines. A frame is run where a test needs unused objects gone or tools started. A set
 * LevelManager::levelManager means the set-up got through, an empty one that it stopped.
 */
#include "game/level/level_layout.h"

#include <gtest/gtest.h>

#include "game/level/level_scene.h"
#include "game/tools/dressing_item.h"
#include "game/tools/item_drag_script.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"

namespace level_test {
namespace {

// Tools T0, T1, ... of the given kinds, then an unused dressing tool.
std::vector<Tool> row(std::initializer_list<Kind> kinds) {
  std::vector<Tool> tools;
  for (Kind k : kinds) tools.push_back({"T" + std::to_string(tools.size()), k});
  // Needed even when no row uses it: the set-up stops if the scene has no object called
  // "DressingItem".
  tools.push_back({"DressingItem", Kind::Dressing});
  return tools;
}

// Builds the item list for the first n tools, so 3 gives "0,1,2" and 0 gives an empty text.
std::string firstItems(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + std::to_string(i);
  return out;
}

TEST(LevelLayout, TheUsualLevelStandsItsToolsInFourRowsAndHandsOutTheFirstMarkers) {
  LevelWorld l(usualTools(), usualLevel());
  LevelManager& level = *l.level;
  EXPECT_EQ(LevelManager::levelManager.get(), &level);
  EXPECT_EQ(level.numberOfPhases, 4);
  EXPECT_EQ(level.phaseQuests, (std::vector<int>{3, 3, 3, 1}));
  EXPECT_EQ(level.phaseQuestsCompleted, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(level.thisCharacterItemsIndices, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(level.itemNeedToBeDoneBeforeIndices.size(), 10u);

  struct Expect {
    const char* tool;
    float x;
    const char* marker;
  };
  // Rows 720 apart; only the first three-tool row and the one-tool row get shared markers now.
  const Expect expected[] = {{"A0", -200, "M0"},  {"A1", 0, "M1"},    {"A2", 200, "M2"},
                             {"B0", 520, "OwnB0"}, {"B1", 720, "OwnB1"}, {"B2", 920, "OwnB2"},
                             {"C0", 1240, "OwnC0"}, {"C1", 1440, "OwnC1"}, {"DressingItem", 1640, "OwnDressingItem"},
                             {"D0", 2160, "M3"}};
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.tool);
    // Each row is centred on 720 times its phase, with three tools 200 apart: B0 stands at 720 -
    // 200 = 520 and the lone D0 at 3 * 720 = 2160.
    expectAt(l.at(e.tool), e.x, -600);
    EXPECT_EQ(l.markerOf(e.tool), e.marker);
    // Set up (its spot chosen) before its home was taken at the placed position.
    kd::GameObject* tool = l.tool(e.tool);
    auto* hold = tool->get<HoldItemOverItem>();
    auto* taping = tool->get<TapingItem>();
    // Each tool in the table has one of the two components, so taping is only read when hold is
    // null. One spot is chosen per tool.
    EXPECT_EQ(hold ? hold->targetItems.size() : taping->targetItems.size(), 1u);
    EXPECT_EQ(tool->get<ItemDragScript>()->startPosition, (kd::Vec3{e.x, -600, 0}));
  }
  // A marker stands 45 to the right of its tool and 35 below it: for A0 that is -200 + 45 = -155
  // and -600 - 35 = -635.
  expectAt(l.marker("M0")->localPosition(), -155, -635);
  expectAt(l.marker("M1")->localPosition(), 45, -635);
  expectAt(l.marker("M2")->localPosition(), 245, -635);
  expectAt(l.marker("M3")->localPosition(), 2205, -635);
  expectAt(l.marker("OwnB0")->localPosition(), 0, 0);  // later rows: markers untouched

  // The dressing tool waits for the first two tools of the third phase and shows the patient's outfit.
  auto* dressing = l.tool("DressingItem")->get<DressingItem>();
  ASSERT_EQ(dressing->lastTwoItems.size(), 2u);
  // C0 and C1 stand just ahead of the dressing tool in the same row, as list entries 7 and 8.
  EXPECT_EQ(dressing->lastTwoItems[0].get(), l.tool("C0"));
  EXPECT_EQ(dressing->lastTwoItems[1].get(), l.tool("C1"));
  EXPECT_EQ(l.tool("DressingItem")->get<HoldItemOverItem>()->thisItemTutorialImage.name, "dressing0.svg");
  EXPECT_EQ(dressing->itemImageHolder->sprite.name, "dressing0.svg");
}

TEST(LevelLayout, SlotsAndMarkersOfRowsOfOneTwoFourAndFiveTools) {
  struct Case {
    const char* count;
    std::vector<Kind> kinds;
    std::vector<float> x;
    std::vector<const char*> markers;
  };
  const Kind H = Kind::Hold, P = Kind::Taping;
  // The x values are offsets from the row's centre. Rows of four and five stand 140 apart. In a
  // row of two, a hold-over tool in first place moves out to -110 and takes shared marker 3, while
  // a taping tool there stays at -70 with its own. A lone tool follows the same split for its
  // marker. Rows of three are covered by the test above.
  const Case cases[] = {
      {"1", {H}, {0}, {"M3"}},
      {"1", {P}, {0}, {"OwnT0"}},
      {"2", {H, H}, {-110, 70}, {"M3", "OwnT1"}},
      {"2", {P, H}, {-70, 70}, {"OwnT0", "OwnT1"}},
      {"4", {H, P, H, H}, {-210, -70, 70, 210}, {"OwnT0", "OwnT1", "OwnT2", "OwnT3"}},
      {"5", {H, H, P, H, H}, {-280, -140, 0, 140, 280}, {"OwnT0", "OwnT1", "OwnT2", "OwnT3", "OwnT4"}},
  };
  for (const Case& c : cases) {
    for (int phase : {0, 1}) {
      SCOPED_TRACE(std::string("count \"") + c.count + "\", phase " + std::to_string(phase));
      std::vector<Tool> tools;
      for (size_t i = 0; i < c.kinds.size(); ++i) tools.push_back({"T" + std::to_string(i), c.kinds[i]});
      tools.push_back({"DressingItem", Kind::Dressing});
      // A first one-tool row (on the dressing tool) moves the row under test to phase 1.
      const size_t n = c.kinds.size();
      // The dressing tool comes after the n tools under test, so its index is n. For two tools in
      // phase 1 the counts are "1,2" and the list is "2,0,1".
      const std::string entry = phase == 0 ? levelEntry("1", 1, c.count, firstItems(n))
                                           : levelEntry("1", 2, std::string("1,") + c.count, std::to_string(n) + "," + firstItems(n));
      LevelWorld l(tools, entry);
      ASSERT_TRUE(LevelManager::levelManager);
      for (size_t i = 0; i < n; ++i) {
        const std::string name = "T" + std::to_string(i);
        // Phase 1 shifts the whole row by 720, so two hold-over tools stand at 610 and 790.
        const float x = 720.0f * static_cast<float>(phase) + c.x[i];
        expectAt(l.at(name), x, -600);
        EXPECT_EQ(l.markerOf(name), c.markers[i]) << name;
        // Every marker of these rows is placed under its tool, except the shared marker 3 of a
        // later row: the first row (on screen) has it back.
        const bool sharedLater = phase == 1 && std::string(c.markers[i]) == "M3";
        // The first row's only tool stands at 0, which puts marker 3 at 0 + 45 while that row is
        // on screen.
        expectAt(l.marker(c.markers[i])->localPosition(), sharedLater ? 45 : x + 45, -635);
      }
    }
  }
}

TEST(LevelLayout, ACountWithSpacesLaysItsRowOutAsTheNumberItReads) {
  // "3, 3, 3, 1" reads as 3, 3, 3, 1: every phase gets its tools, so the level can be finished.
  LevelWorld l(usualTools(), levelEntry("1", 4, "3, 3, 3, 1", "0,1,2,3,4,5,6,7,8,9"));
  // The same positions as in the usual level, including the last row, show that the spaces change
  // neither the counts nor the layout.
  ASSERT_TRUE(LevelManager::levelManager);
  EXPECT_EQ(l.level->phaseQuests, (std::vector<int>{3, 3, 3, 1}));
  const std::pair<const char*, float> placed[] = {{"A0", -200}, {"B1", 720}, {"C0", 1240}, {"DressingItem", 1640}, {"D0", 2160}};
  for (const auto& [name, x] : placed) expectAt(l.at(name), x, -600);
  EXPECT_EQ(l.markerOf("D0"), "M3");
}

TEST(LevelLayout, ACountOutsideOneToFiveIsAContentErrorWithOneLogLine) {
  // The values lie on both sides of the range 1 to 5, and " 7" has a leading space, which must not
  // hide the number. The first phase's count of 1 is valid, so the message has to point at entry
  // 2.
  for (const char* count : {"6", "0", "-1", " 7"}) {
    SCOPED_TRACE(count);
    LevelWorld l(row({Kind::Hold, Kind::Hold}), levelEntry("1", 2, "1," + std::string(count), "0,1"));
    EXPECT_FALSE(LevelManager::levelManager) << "the set-up stopped";
    l.w.frame();  // the tools start: the dressing tool adds no second, misleading line
    size_t lines = 0;
    // Looks only at entries logged since the world's mark, and only at errors, so lines from
    // earlier tests do not count.
    for (size_t at = l.w.logMark(); at < kd::Log::size(); ++at)
      if (const kd::LogEntry* e = kd::Log::at(at); e && e->level == kd::LogLevel::Error) ++lines;
    EXPECT_EQ(lines, 1u);
    EXPECT_TRUE(l.w.logged("Levels.xml: level \"1\": element \"itemsPerPhase\", entry 2: "));
    EXPECT_TRUE(l.w.logged("tools, a phase has 1 to 5"));
    // T0 belongs to the valid first row and still has not moved: a bad count stops the set-up
    // before any row is placed.
    expectAt(l.at("T0"), 0, 0);
  }
}

// Level ids start at 1 and patient indices at 0, so patient 1 looks for id "2". A missing entry is
// logged but does not stop the set-up: the level controller exists, with no phases.
TEST(LevelLayout, NoEntryForThePatientIsLoggedAndStillShowsThePatient) {
  LevelWorld l(row({Kind::Hold}), levelEntry("1", 1, "1", "0"), 1);
  ASSERT_TRUE(LevelManager::levelManager);
  EXPECT_TRUE(l.w.logged("Levels.xml level \"2\": the level file has no entry for this patient (id \"2\"): no phases and no tools"));
  EXPECT_EQ(l.level->numberOfPhases, 0);
  l.w.frame();
  EXPECT_EQ(l.tool("T0"), nullptr) << "unused tools go";
  EXPECT_EQ(l.w->find("Canvas/Holder")->childCount(), 1u) << "the patient is still made";
}

// The first row places T0 and stops at T1, which has neither tool component. The second row begins
// at T1 again and stops at once, so T2 and T3 are never reached, and T2 has no spot chosen. The
// quotas still come from the file as 3 and 1.
TEST(LevelLayout, AListEntryThatIsNoToolBlocksTheRestOfItsRowAndTheNextRowStartsThere) {
  LevelWorld l(row({Kind::Hold, Kind::Neither, Kind::Hold, Kind::Hold}), levelEntry("1", 2, "3,1", "0,1,2,3"));
  ASSERT_TRUE(LevelManager::levelManager);
  expectAt(l.at("T0"), -200, -600);
  for (const char* name : {"T1", "T2", "T3"}) expectAt(l.at(name), 0, 0);
  EXPECT_TRUE(l.tool("T2")->get<HoldItemOverItem>()->targetItems.empty());
  EXPECT_EQ(l.level->phaseQuests, (std::vector<int>{3, 1}));
}

TEST(LevelLayout, TwoOneToolRowsOfHoldOverToolsShareMarker3WhichStaysUnderThePhaseOnScreen) {
  LevelWorld l(row({Kind::Hold, Kind::Hold}), levelEntry("1", 2, "1,1", "0,1"));
  EXPECT_EQ(l.markerOf("T0"), "M3");
  EXPECT_EQ(l.markerOf("T1"), "M3");
  // The first phase is on screen: its tool shows its marker, not the later one.
  expectAt(l.marker("M3")->localPosition(), 45, -635);
  // Moving to the second phase hands T1 a marker from the start of the shared list, placed at 720
  // + 45 = 765, so it no longer depends on marker 3.
  l.level->NextPhaseClicked();
  EXPECT_EQ(l.markerOf("T1"), "M0");
  expectAt(l.marker("M0")->localPosition(), 765, -635);
}

TEST(LevelLayout, ToolsTheLevelDoesNotUseGoWithTheirSpots) {
  std::vector<Tool> tools = usualTools();
  tools.push_back({"X0", Kind::Hold});
  tools.push_back({"X1", Kind::Taping});
  tools.push_back({"X2", Kind::Neither});
  // The usual level lists tools 0 to 9, so the three added here, at 10 to 12, are unused.
  LevelWorld l(tools, usualLevel());
  // Destruction takes effect during a frame, so the unused tools can only be checked as gone after
  // this one.
  l.w.frame();
  EXPECT_EQ(l.tool("X0"), nullptr);
  EXPECT_EQ(l.tool("X1"), nullptr);
  EXPECT_EQ(l.w->find("Canvas/Spots/X0Spot"), nullptr);
  EXPECT_EQ(l.w->find("Canvas/Spots/X1Spot"), nullptr);
  EXPECT_NE(l.tool("X2"), nullptr) << "an object with neither tool component stays";
  EXPECT_NE(l.w->find("Canvas/Spots/A0Spot"), nullptr);
  EXPECT_NE(l.w->find("Canvas/Spots/B1Spot"), nullptr);
}

TEST(LevelLayout, ThePatientFigureIsMadeFromTheChosenPatientsTemplate) {
  struct Case {
    int patient;
    kd::Vec3 position;
    kd::Vec3 scale;
    kd::Color wound;
    const char* dressing;
  };
  // The two patients differ in position, scale, wound colour and dressing picture, so a value
  // taken from the wrong template fails at least one check.
  const Case cases[] = {{0, {10, 80, 0}, {0.9f, 0.8f, 1}, {1, 0, 0, 1}, "dressing0.svg"},
                        {1, {-20, 60, 0}, {1, 1, 1}, {0, 0, 1, 1}, "dressing1.svg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patient);
    const std::string id = std::to_string(c.patient + 1);
    LevelWorld l(usualTools(), levelEntry(id, 4, "3,3,3,1", "0,1,2,3,4,5,6,7,8,9"), c.patient);
    ASSERT_TRUE(LevelManager::levelManager);
    kd::GameObject* holder = l.w->find("Canvas/Holder");
    // Exactly one child: a single figure is made, whichever patient is chosen.
    ASSERT_EQ(holder->childCount(), 1u);
    kd::GameObject* figure = holder->child(0);
    EXPECT_EQ(figure->name(), "Patient" + std::to_string(c.patient));
    EXPECT_TRUE(figure->activeInHierarchy());
    EXPECT_EQ(figure->localPosition(), c.position);
    EXPECT_EQ(figure->localScale(), c.scale);
    // The level must drive the animator of the figure just made, which sits on its first child,
    // and not the one in the hidden template.
    EXPECT_EQ(l.level->characterAnimator.get(), figure->child(0)->get<kd::Animator>());
    EXPECT_EQ(l.w->find("Canvas/Wound")->get<kd::Image>()->color, c.wound);
    EXPECT_EQ(l.tool("DressingItem")->get<DressingItem>()->itemImageHolder->sprite.name, c.dressing);
    EXPECT_FALSE(l.w->find("Canvas/Templates")->activeSelf()) << "the templates stay hidden";
  }
}

// The file holds only id "1" while patient 1 needs "2". With no list at all every tool counts as
// unused, the dressing tool included, so the tools and their spots both end up empty.
TEST(LevelLayout, APatientWithoutALevelGetsNoToolsButStillAFigure) {
  LevelWorld l(usualTools(), usualLevel(), 1);
  l.w.frame();
  EXPECT_EQ(LevelManager::levelManager.get(), l.level);
  EXPECT_EQ(l.level->numberOfPhases, 0);
  EXPECT_TRUE(l.level->phaseQuests.empty());
  EXPECT_EQ(l.w->find("Canvas/Row/Tools")->childCount(), 0u);
  EXPECT_EQ(l.w->find("Canvas/Spots")->childCount(), 0u);
  EXPECT_EQ(l.w->find("Canvas/Holder")->childCount(), 1u);
}

TEST(LevelLayout, BrokenContentStopsTheSetUpWithOneLineNamingTheLevelAndWhatIsMissing) {
  struct Case {
    const char* what;
    std::vector<Tool> tools;
    std::string entry;
    int patient;
    Json patch;
    std::string message;
    bool figureMade;  // the failing step comes after the patient figure
  };
  // Each case breaks one thing, and the message must name the level and the failing entry. List
  // entries are counted from 1, so the third one holds 12, while marker entries are counted from
  // 0: a first row of three finds marker 0 and fails on 1. The case without a template brings its
  // own three dressing pictures, so that the set-up gets past that step and fails on the template.
  // Only the missing dressing tool is noticed after the figure exists.
  const Case cases[] = {
      {"an index outside the tools", usualTools(), levelEntry("1", 1, "3", "0,1,12"), 0, Json::object(),
       "Level: Levels.xml level \"1\": itemsList entry 3 is 12, outside allItems (10 tools)", false},
      {"a missing shared marker", usualTools(), usualLevel(), 0,
       {{"finishedItemsMarkers", {"Canvas/Row/Markers/M0"}}}, "Level: Levels.xml level \"1\": finishedItemsMarkers has no entry 1", false},
      {"no patient template", usualTools(), levelEntry("3", 4, "3,3,3,1", "0,1,2,3,4,5,6,7,8,9"), 2,
       {{"dressingSprites", {"d0.svg", "d1.svg", "d2.svg"}}},
       "Level: Levels.xml level \"3\": characters has no patient template for patient 2", false},
      {"no dressing tool", {{"T0", Kind::Hold}}, levelEntry("1", 1, "1", "0"), 0, Json::object(),
       "Level: Levels.xml level \"1\": the scene has no object named \"DressingItem\"", true},
      {"no dressing picture", usualTools(), usualLevel(), 0, {{"dressingSprites", Json::array()}},
       "Level: Levels.xml level \"1\": dressingSprites has no entry for patient 0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelWorld l(c.tools, c.entry, c.patient, c.patch);
    EXPECT_TRUE(l.w.logged(c.message)) << c.message;
    EXPECT_FALSE(LevelManager::levelManager) << "tools find no level controller";
    // Tells how far the set-up got: an empty holder means it stopped before the figure was made.
    EXPECT_EQ(l.w->find("Canvas/Holder")->childCount(), c.figureMade ? 1u : 0u);
  }
}

}  // namespace
}  // namespace level_test

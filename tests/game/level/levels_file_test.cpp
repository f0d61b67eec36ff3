/*
 * Checks how a level entry is picked out of XML text and turned into a LevelDefinition, and how a
 * broken entry is reported. The parsing tests assemble small documents from string helpers and
 * hand them straight to ParseLevel, so they read no file. The later tests load a one-object scene
 * whose component calls LoadLevel while it is being created, with the asset root pointed at a
 * fixture folder. An error thrown there ends inside the scene load, and the tests look for it in
 * the log. The asset root is shared by the whole process, so the fixture sets it back after each
 * test.
 */
#include "game/level/levels_file.h"

#include <gtest/gtest.h>

#include "platform/core/content_error.h"
#include "platform/log/log.h"
#include "platform/resources/asset_paths.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;
using Ints = std::vector<int>;

// A level entry with the given element texts; a null text leaves the element out.
std::string entry(const char* id, const char* phases, const char* perPhase, const char* items, const char* depends,
                  const char* before) {
  // A null id gives a bare level tag, which the cases about a missing id need. Texts go in without
  // escaping, so a caller must not pass markup characters it does not mean as markup.
  std::string out = id ? std::string("<level id=\"") + id + "\">" : std::string("<level>");
  auto element = [&](const char* name, const char* text) {
    if (text) out += std::string("<") + name + ">" + text + "</" + name + ">";
  };
  element("numberOfPhases", phases);
  element("itemsPerPhase", perPhase);
  element("itemsList", items);
  element("itemDependsOnThisItemList", depends);
  element("itemThatNeedsToBeDoneBeforeThisOne", before);
  return out + "</level>";
}

std::string file(const std::string& entries) { return "<xml>" + entries + "</xml>"; }

// One list serves as the items and as both dependency lists, so the three lengths agree and no
// length check can fail by accident.
std::string simple(const char* id, const char* items) { return entry(id, "1", "1", items, items, items); }

TEST(LevelsFile, TheEntryIsChosenByItsExactIdText) {
  // The order is deliberate. "01" and "10" stand before "1", so comparing ids as numbers or by
  // their beginning would give patient 0 the wrong items. The last entry has no elements at all,
  // yet the search for patient 4 passes it without an error, because elements are read only for
  // the entry that matches.
  const std::string text = file(simple("01", "1") + simple("10", "10") + simple("2", "2") + simple("1", "3") +
                                simple("2", "4") + "<level id=\"x\"/>");
  struct Case {
    int patient;
    bool found;
    Ints items;
  };
  // Patients count from 0 and ids from 1, so patient 9 looks for "10".
  const Case cases[] = {
      {0, true, {3}},   // "1", never "01"
      {9, true, {10}},  // "10"
      {1, true, {2}},   // the first of two entries "2"
      {4, false, {}},   // no "5"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.patient);
    LevelDefinition def = LevelsFile::ParseLevel(text, c.patient);
    EXPECT_EQ(def.found, c.found);
    EXPECT_EQ(def.thisCharacterItemsIndices, c.items);
    // An id that is not in the file is no error: the result comes back with found false and its
    // counts and lists empty.
    if (!c.found) {
      EXPECT_EQ(def.numberOfPhases, 0);
      EXPECT_TRUE(def.itemsPerPhase.empty());
      EXPECT_TRUE(def.itemDependOnThisItemIndices.empty());
      EXPECT_TRUE(def.itemNeedToBeDoneBeforeIndices.empty());
    }
  }
}

TEST(LevelsFile, AnEntryIsReadInFileOrder) {
  // The texts are untidy on purpose: white space around the phase count, five counts for four
  // phases, twelve dependencies for ten items, and a plus sign and blanks in the last list.
  const std::string text = file(
      entry("1", " 4\n", "3,3,3,1,9", "9,8,7,6,5,4,3,2,1,0", "0,1,2,3,4,5,6,7,8,9,10,11", "+1, -2 ,3,4,5,6,7,8,9,10") +
      "<level>after the match, never looked at</level>");
  LevelDefinition def = LevelsFile::ParseLevel(text, 0);
  ASSERT_TRUE(def.found);
  EXPECT_EQ(def.id, "1");
  EXPECT_EQ(def.numberOfPhases, 4);
  EXPECT_EQ(def.itemsPerPhase, (std::vector<std::string>{"3", "3", "3", "1", "9"})) << "extra entries are kept, unused";
  // The numbers stop at the phase count while the texts above do not: of 3,3,3,1,9 the first four
  // are converted, and they add up to the ten items.
  EXPECT_EQ(def.phaseItemCounts, (Ints{3, 3, 3, 1}));
  EXPECT_EQ(def.thisCharacterItemsIndices, (Ints{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  // Ten items are listed, so positions 0 to 9 are kept and the values 10 and 11 are dropped.
  EXPECT_EQ(def.itemDependOnThisItemIndices, (Ints{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << "a longer list is cut to the items";
  EXPECT_EQ(def.itemNeedToBeDoneBeforeIndices, (Ints{1, -2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(LevelsFile, ACountWithSpacesIsANumberButKeepsItsText) {
  LevelDefinition def = LevelsFile::ParseLevel(file(entry("1", "2", " 2,3", "0,1,2,3,4", "0,0,0,0,0", "0,0,0,0,0")), 0);
  // Splitting at the comma does not trim, so the first text is still " 2", although it converts to
  // 2.
  EXPECT_EQ(def.itemsPerPhase, (std::vector<std::string>{" 2", "3"}));
  EXPECT_EQ(def.phaseItemCounts, (Ints{2, 3}));
}

TEST(LevelsFile, ABrokenEntryStopsWithOneMessageNamingFileLevelAndElement) {
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  const std::string f = "Levels.xml: ";
  // The rows follow the order of the elements, and each breaks one thing so that the message can
  // name it. Entry numbers in the messages count from 1: "4,5," splits into three entries and the
  // third is empty, hence "entry 3". 99999999999 consists of digits but does not fit a 32-bit int,
  // and it gets the same wording as text that is no number.
  const Case cases[] = {
      {"no phase count", file(entry("1", nullptr, "1", "0", "0", "0")),
       f + "level \"1\": element \"numberOfPhases\" is missing"},
      {"phase count not a number", file(entry("1", "two", "1", "0", "0", "0")),
       f + "level \"1\": element \"numberOfPhases\": \"two\" is not a whole number"},
      {"negative phase count", file(entry("1", "-1", "1", "0", "0", "0")),
       f + "level \"1\": element \"numberOfPhases\": -1 phases"},
      {"no per-phase counts", file(entry("1", "1", nullptr, "0", "0", "0")),
       f + "level \"1\": element \"itemsPerPhase\" is missing"},
      {"fewer counts than phases", file(entry("1", "3", "1,2", "0,1,2", "0,0,0", "0,0,0")),
       f + "level \"1\": element \"itemsPerPhase\" has 2 entries for 3 phases"},
      {"a count not a number", file(entry("1", "2", "1,x", "0,1", "0,0", "0,0")),
       f + "level \"1\": element \"itemsPerPhase\", entry 2: \"x\" is not a whole number"},
      {"no item list", file(entry("1", "1", "1", nullptr, "0", "0")),
       f + "level \"1\": element \"itemsList\" is missing"},
      {"trailing comma", file(entry("1", "1", "2", "4,5,", "0,0,0", "0,0,0")),
       f + "level \"1\": element \"itemsList\", entry 3: \"\" is not a whole number"},
      {"doubled comma", file(entry("1", "1", "2", "4,,5", "0,0,0", "0,0,0")),
       f + "level \"1\": element \"itemsList\", entry 2: \"\" is not a whole number"},
      {"out of range", file(entry("1", "1", "1", "99999999999", "0", "0")),
       f + "level \"1\": element \"itemsList\", entry 1: \"99999999999\" is not a whole number"},
      {"no dependency list", file(entry("1", "1", "1", "0", nullptr, "0")),
       f + "level \"1\": element \"itemDependsOnThisItemList\" is missing"},
      {"short dependency list", file(entry("1", "1", "3", "4,5,6", "0,0", "0,0,0")),
       f + "level \"1\": element \"itemDependsOnThisItemList\" has 2 entries, fewer than the 3 of \"itemsList\""},
      {"short before list", file(entry("1", "1", "3", "4,5,6", "0,0,0", "0")),
       f + "level \"1\": element \"itemThatNeedsToBeDoneBeforeThisOne\" has 1 entries, fewer than the 3 of \"itemsList\""},
      {"bad before entry", file(entry("1", "1", "2", "4,5", "0,0", "0,1.5")),
       f + "level \"1\": element \"itemThatNeedsToBeDoneBeforeThisOne\", entry 2: \"1.5\" is not a whole number"},
      {"an entry without id first", file(simple(nullptr, "0") + simple("1", "0")),
       f + "level entry 1 has no attribute \"id\""},
      {"not XML", "<xml><level id=\"1\">", f + "not a readable XML document"},
  };
  TestWorld w;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken just before the call, so the comparison after it shows whether ParseLevel itself wrote
    // to the log.
    const size_t before = kd::Log::size();
    try {
      LevelsFile::ParseLevel(c.text, 0);
      // This failure is not fatal, so the remaining rows still run after a row that raised no
      // error.
      ADD_FAILURE() << "no error";
    } catch (const kd::ContentError& e) {
      // Only the beginning has to match, which leaves room for further detail after the expected
      // text; the full message is printed when the comparison fails.
      EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << e.what();
    }
    EXPECT_EQ(kd::Log::size(), before) << "the caller's guard writes the one line";
  }
  // An entry without id after the match is never looked at.
  EXPECT_TRUE(LevelsFile::ParseLevel(file(simple("1", "0") + simple(nullptr, "0")), 0).found);
}

// Reads the level of patient `patient` when created, the way the level set-up does.
class LevelReader : public kd::Component {
 public:
  // Filled from the scene text through the field list, and it has to be set before onCreated runs,
  // because the level is read there.
  int patient = 0;
  LevelDefinition level;
  // Set after LoadLevel has returned, so it stays false when the load throws.
  bool done = false;
  static void declareFields(kd::FieldList<LevelReader>& f) { f.setting("patient", &LevelReader::patient); }
  void onCreated() override {
    level = LevelsFile::LoadLevel(patient);
    done = true;
  }
};
KD_REGISTER_COMPONENT(LevelReader, "LevelReader");

class LevelsResource : public ::testing::Test {
 protected:
  // The root outlives the test, and a later test would otherwise look for its assets in this
  // fixture folder.
  void TearDown() override { kd::AssetPaths::setRoot({}); }
  void useFixture(const char* folder) { kd::AssetPaths::setRoot(kd::test::testsDir() / "game/level/fixtures" / folder); }
  // Creating the component already reads the level, so the outcome is settled when this returns.
  // The component is returned after a failed read too, which lets the tests look at its done flag.
  LevelReader* read(int patient) {
    w.clearLog();
    return w.load(R"({"name":"Level","components":[{"type":"LevelReader","patient":)" + std::to_string(patient) + "}]}")
        ->get<LevelReader>();
  }
  // Entries before the world's log mark are left out. The comparison adds 1 for an error and 0 for
  // another level.
  size_t errorsLogged() const {
    size_t n = 0;
    for (size_t i = w.logMark(); i < kd::Log::size(); ++i) n += kd::Log::entries()[i].level == kd::LogLevel::Error;
    return n;
  }
  TestWorld w;
};

TEST_F(LevelsResource, TheLevelsResourceIsLoadedForThePatient) {
  useFixture("good");
  auto* reader = read(1);
  ASSERT_TRUE(reader->done);
  EXPECT_EQ(reader->level.numberOfPhases, 2);
  EXPECT_EQ(reader->level.thisCharacterItemsIndices, (Ints{10, 11, 12}));
  EXPECT_EQ(errorsLogged(), 0u);
}

// The exception does not leave the scene load. It ends onCreated, the component remains, and the
// log receives a single error line.
TEST_F(LevelsResource, ABrokenFileStopsTheSetUpWithOneLogLine) {
  useFixture("broken");
  auto* reader = read(0);
  EXPECT_FALSE(reader->done) << "nothing after the failing step runs";
  EXPECT_EQ(errorsLogged(), 1u);
  EXPECT_TRUE(w.logged("Levels.xml: level \"1\": element \"itemDependsOnThisItemList\" has 2 entries"));
}

TEST_F(LevelsResource, AMissingFileIsAnError) {
  useFixture("");  // no resources folder here
  auto* reader = read(0);
  EXPECT_FALSE(reader->done);
  EXPECT_TRUE(w.logged("Levels.xml: the level file is missing"));
}

}  // namespace

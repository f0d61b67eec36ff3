/*
 * Exercises the static game state that a GlobalVariables component fills from the settings store
 * when its holder is created. Progress is kept in two comma-separated lists: "Unlockables" with
 * twelve entries and "Karakteri" with five patient locks, where "nein" means locked. A typical
 * test stores a string, calls create() and compares the statics, the settings and the log. Statics
 * survive a world restart, so a test that wants to see what was really stored must call
 * ResetClassState() before it loads the holder again.
 */
#include "game/state/global_variables.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;
using Entries = std::vector<std::string>;

// Loading this single object creates the component, and with it runs the reading of both lists.
constexpr const char* kHolder = R"({"name":"Globals","components":[{"type":"GlobalVariables"}]})";

// Log texts (exact) written since the world's mark.
Entries loggedSince(const TestWorld& w) {
  Entries out;
  // The log is shared by the whole process; starting at the world's mark leaves out texts from
  // earlier tests.
  const auto& all = kd::Log::entries();
  for (size_t i = w.logMark(); i < all.size(); ++i) out.push_back(all[i].text);
  return out;
}

// Compares whole texts because the logged index is a bare digit: a search for "1" inside texts
// would also match "instead of 12".
bool loggedExactly(const TestWorld& w, const std::string& text) {
  auto all = loggedSince(w);
  return std::find(all.begin(), all.end(), text) != all.end();
}

class GlobalVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override { GlobalVariables::ResetClassState(); }
  void TearDown() override { GlobalVariables::ResetClassState(); }
  // Clears the log first, so that the texts a test inspects come from this load and not from its
  // own preparation.
  void create() {
    w.clearLog();
    holder = w.load(kHolder);
  }
  TestWorld w;
  kd::GameObject* holder = nullptr;
};

TEST_F(GlobalVariablesTest, FirstStartWritesBothDefaultsAndOnlyPatientZeroIsPlayable) {
  create();
  auto& s = w->settings();
  EXPECT_EQ(s.getString("Unlockables"), "0,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(s.getString("Karakteri"), "ja,nein,nein,nein,nein");
  EXPECT_EQ(GlobalVariables::unlockables, Entries(12, "0"));
  EXPECT_EQ(GlobalVariables::characterLocks, (Entries{"ja", "nein", "nein", "nein", "nein"}));
  EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, 0);
  EXPECT_TRUE(loggedSince(w).empty()) << "a first start is not an error and scans nothing";
}

TEST_F(GlobalVariablesTest, StoredPatientListGivesTheLastUnlockedPatient) {
  struct Case {
    const char* stored;
    int lastUnlocked;
    std::optional<std::string> loggedIndex;  // the index of the first locked patient
    Entries locks;
  };
  // For "ja,sugi,bugi,botko,nein" the first "nein" is at 4, so "4" is logged and the last unlocked
  // patient is 3. With no "nein" nothing is expected in the log and the result is 4. With "nein"
  // at 0 the result stays 0 instead of falling to -1. An empty string gives one empty entry, which
  // is not "nein", so the first locked patient is 1.
  const Case cases[] = {
      {"ja,nein,nein,nein,nein", 0, "1", {"ja", "nein", "nein", "nein", "nein"}},
      {"ja,sugi,nein,nein,nein", 1, "2", {"ja", "sugi", "nein", "nein", "nein"}},
      {"ja,sugi,bugi,botko,nein", 3, "4", {"ja", "sugi", "bugi", "botko", "nein"}},
      {"ja,sugi,bugi,botko,smotko", 4, std::nullopt, {"ja", "sugi", "bugi", "botko", "smotko"}},
      // A list that locks patient 0 still leaves patient 0 playable.
      {"nein,nein,nein,nein,nein", 0, "0", {"nein", "nein", "nein", "nein", "nein"}},
      // Short lists read as locked where entries are missing.
      {"ja,sugi", 1, "2", {"ja", "sugi", "nein", "nein", "nein"}},
      {"", 0, "1", {"", "nein", "nein", "nein", "nein"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    GlobalVariables::ResetClassState();
    w->settings().setString("Karakteri", c.stored);
    create();
    EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, c.lastUnlocked);
    EXPECT_EQ(GlobalVariables::characterLocks, c.locks);
    if (c.loggedIndex) {
      EXPECT_TRUE(loggedExactly(w, *c.loggedIndex));
    }
    EXPECT_EQ(w->settings().getString("Karakteri"), c.stored) << "reading never rewrites the key";
    // The holder is persistent and would outlive its case; it is destroyed and a frame run before
    // the next case creates its own.
    holder->destroy();
    w.frame();
  }
}

TEST_F(GlobalVariablesTest, ShortStoredListsArePaddedWithLockedEntriesAndReported) {
  w->settings().setString("Unlockables", "0,114,0");
  w->settings().setString("Karakteri", "ja,sugi,bugi");
  create();
  Entries expected(12, "0");
  // Stored entries keep their positions and only the tail is filled: "114" stays at index 1 and
  // indexes 3 to 11 become "0".
  expected[1] = "114";
  EXPECT_EQ(GlobalVariables::unlockables, expected);
  EXPECT_EQ(GlobalVariables::characterLocks, (Entries{"ja", "sugi", "bugi", "nein", "nein"}));
  EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, 2);
  EXPECT_TRUE(w.logged("stored \"Unlockables\" has 3 entries instead of 12"));
  EXPECT_TRUE(w.logged("stored \"Karakteri\" has 3 entries instead of 5"));
}

TEST_F(GlobalVariablesTest, CreationResetsEveryFlagAndKeepsTheHolderAcrossScenes) {
  // Each static gets a value other than its default, so one that creation failed to reset would
  // show below. unlockNewLevelWhenLastLevelPassed is the one flag here whose default is true.
  GlobalVariables::selectedCharacterIndex = 3;
  GlobalVariables::unlockNewLevelWhenLastLevelPassed = false;
  GlobalVariables::playLoadingDepart = true;
  GlobalVariables::playCharacterUnlockAnimation = true;
  GlobalVariables::watchingVideoForPotion = true;
  w->settings().setString("Unlockables", "0,0,0,0,0,0,0,0,0,0,0,121");
  // The holder is loaded as a child on purpose: the parent check at the end would prove nothing
  // for an object that was a root from the start.
  w.load(R"({"name":"Scene","children":[)" + std::string(kHolder) + "]}");
  EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 0);
  EXPECT_TRUE(GlobalVariables::unlockNewLevelWhenLastLevelPassed);
  EXPECT_FALSE(GlobalVariables::playLoadingDepart);
  EXPECT_FALSE(GlobalVariables::playCharacterUnlockAnimation);
  EXPECT_FALSE(GlobalVariables::watchingVideoForPotion);
  EXPECT_EQ(GlobalVariables::unlockables.back(), "121") << "stored entries are taken as they are";
  EXPECT_FALSE(w->service<kd::Input>().multiTouchEnabled());
  auto* globals = w->find("Globals");
  ASSERT_NE(globals, nullptr);
  EXPECT_TRUE(globals->persistent());
  EXPECT_EQ(globals->parent(), nullptr) << "the holder leaves its scene's tree to survive";
}

TEST_F(GlobalVariablesTest, FinishingTheNewestPatientUnlocksTheNext) {
  struct Case {
    int finished;
    const char* stored;
    bool unlocks;
    const char* after;
  };
  // Finishing patient 1 with "ja,sugi,nein,nein,nein" writes "bugi" at index 2 and moves the last
  // unlocked index to 2. Patient 4 is the last, so there is no next entry to open and the list
  // stays as it was.
  const Case cases[] = {
      {0, "ja,nein,nein,nein,nein", true, "ja,sugi,nein,nein,nein"},
      {1, "ja,sugi,nein,nein,nein", true, "ja,sugi,bugi,nein,nein"},
      {2, "ja,sugi,bugi,nein,nein", true, "ja,sugi,bugi,botko,nein"},
      {3, "ja,sugi,bugi,botko,nein", true, "ja,sugi,bugi,botko,smotko"},
      {4, "ja,sugi,bugi,botko,smotko", false, "ja,sugi,bugi,botko,smotko"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.finished);
    // Each case restarts its world, so it gets one of its own instead of sharing the fixture's w.
    TestWorld world;
    GlobalVariables::ResetClassState();
    world->settings().setString("Karakteri", c.stored);
    world->settings().flush();  // as left by an earlier run
    world.load(kHolder);
    // Precondition of the case: an unlock is due only when the selected patient is also the last
    // unlocked one.
    ASSERT_EQ(GlobalVariables::lastUnlockedCharacterIndex, c.finished);
    GlobalVariables::selectedCharacterIndex = c.finished;

    EXPECT_EQ(GlobalVariables::UnlockNextPatient(), c.unlocks);
    EXPECT_EQ(GlobalVariables::JoinEntries(GlobalVariables::characterLocks), c.after);
    EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, c.unlocks ? c.finished + 1 : c.finished);
    EXPECT_EQ(GlobalVariables::playCharacterUnlockAnimation, c.unlocks);
    EXPECT_FALSE(GlobalVariables::playLoadingDepart) << "the caller sets it";

    // The unlock is on disk at once: a new process starts with it.
    world.restart();
    // The test calls no flush() between the unlock and the restart, so UnlockNextPatient() itself
    // has to take care of saving. The store is fetched anew because the restart came in between.
    kd::SettingsStore& reread = world->settings();
    EXPECT_EQ(reread.getString("Karakteri"), c.unlocks ? c.after : c.stored);
    GlobalVariables::ResetClassState();
    world.load(kHolder);
    EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, c.unlocks ? c.finished + 1 : c.finished);
  }
}

TEST_F(GlobalVariablesTest, FinishingAnOlderPatientChangesNothing) {
  w->settings().setString("Karakteri", "ja,sugi,bugi,nein,nein");
  create();
  GlobalVariables::selectedCharacterIndex = 0;
  EXPECT_FALSE(GlobalVariables::UnlockNextPatient());
  EXPECT_EQ(GlobalVariables::JoinEntries(GlobalVariables::characterLocks), "ja,sugi,bugi,nein,nein");
  EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, 2);
  EXPECT_FALSE(GlobalVariables::playCharacterUnlockAnimation);

  // Patient 2 is the newest one and would unlock patient 3, so the switch alone is what makes this
  // call return false.
  GlobalVariables::selectedCharacterIndex = 2;
  GlobalVariables::unlockNewLevelWhenLastLevelPassed = false;
  EXPECT_FALSE(GlobalVariables::UnlockNextPatient()) << "the rule is switched off";
  EXPECT_EQ(w->settings().getString("Karakteri"), "ja,sugi,bugi,nein,nein");
}

// "0" is the entry of a locked item, so a marker equal to it could never show an unlock. Distinct
// markers let an entry count only in its own place.
TEST_F(GlobalVariablesTest, UnlockMarkersAreNeverZeroAndDistinct) {
  std::vector<std::string> seen;
  for (int k = 0; k < GlobalVariables::kUnlockableCount; ++k) {
    auto marker = GlobalVariables::UnlockMarker(k);
    EXPECT_NE(marker, "0");
    EXPECT_EQ(std::find(seen.begin(), seen.end(), marker), seen.end()) << marker;
    seen.push_back(marker);
  }
}

TEST_F(GlobalVariablesTest, AnUnlockedItemSurvivesARestartAndOnlyItsEntryChanges) {
  create();
  EXPECT_FALSE(GlobalVariables::IsItemUnlocked(5));
  ASSERT_TRUE(GlobalVariables::UnlockItem(5));
  // Five zeros, the marker at index 5 and six more zeros: still twelve entries.
  EXPECT_EQ(w->settings().getString("Unlockables"), "0,0,0,0,0," + GlobalVariables::UnlockMarker(5) + ",0,0,0,0,0,0");
  w->settings().flush();

  w.restart();
  GlobalVariables::ResetClassState();
  w.load(kHolder);
  for (int k = 0; k < GlobalVariables::kUnlockableCount; ++k) EXPECT_EQ(GlobalVariables::IsItemUnlocked(k), k == 5) << k;
  // Another item's marker in this place does not count, and nothing reads past the list.
  GlobalVariables::unlockables[4] = GlobalVariables::UnlockMarker(3);
  EXPECT_FALSE(GlobalVariables::IsItemUnlocked(4));
  // Valid indexes run from 0 to 11, so -1 and 12 are the nearest ones outside the list. Both must
  // be answered with false instead of being used to read or write an entry.
  EXPECT_FALSE(GlobalVariables::IsItemUnlocked(-1));
  EXPECT_FALSE(GlobalVariables::IsItemUnlocked(12));
  EXPECT_FALSE(GlobalVariables::UnlockItem(12));
}

TEST_F(GlobalVariablesTest, DisableLogStopsShowingTexts) {
  create();
  holder->get<GlobalVariables>()->DisableLog("any");
  EXPECT_FALSE(kd::Log::enabled());
  // The switch is static, so without this line logging would stay off for the tests that run later
  // in the same process.
  kd::Log::setEnabled(true);
}

}  // namespace

/*
 * Pins how the settings store loads, changes and saves settings.json, and what it does with a file
 * it can't use. A typical test sets values or puts a file on disk, then opens a second store on
 * the same folder, so that what it checks has come from disk and not from memory. The fixture
 * gives each test its own folder and a clock that stands still, which makes the name of a file set
 * aside predictable. Log checks take Log::size() as a mark first, so that earlier entries can't
 * satisfy them.
 */
#include "platform/storage/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "platform/clock/fixed_clock.h"
#include "platform/log/log.h"

namespace kd {
namespace {
namespace fs = std::filesystem;

// Binary mode keeps the bytes exact, invalid UTF-8 included. A file that can't be opened reads as
// "", just like an empty one, so a test that expects empty content has to check separately that
// the file exists.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream closes when it goes out of scope, so the content is written out on return. A failed
// open goes unreported, which is why tests create dir_ before they call this.
void writeAll(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// SetUp only picks the folder's name. Tests that need files beforehand create it, the others leave
// that to open().
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id, test name and a random number keep test runs side by side out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("kiddoc-settings-" + std::to_string(::getpid()) + "-" + info->name() + "-" + std::to_string(std::random_device{}()));
    fs::remove_all(dir_);
  }
  void TearDown() override {
    // With an error code a failed removal doesn't throw, so cleaning up can't fail a test that
    // passed.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path file() const { return dir_ / "settings.json"; }

  fs::path dir_;
  // Shows up as 20260105-100000 in the names of files set aside.
  FixedClock clock_{DateTime{2026, 1, 5, 10, 0, 0}};
};

TEST_F(SettingsStoreTest, ValuesSurviveAReopen) {
  {
    SettingsStore s;
    ASSERT_TRUE(s.open(dir_ / "nested" / "data", clock_)) << "the data folder is created";
    EXPECT_FALSE(s.dirty());
    s.setInt("coins", 120);
    // The ends of the int range, quotes, a line break, an empty text and keys outside ASCII are
    // where writing and reading JSON could lose something.
    s.setInt("low", INT_MIN);
    s.setInt("high", INT_MAX);
    s.setString("name", "Mia \"the brave\"\nline two");
    s.setString("空", "");
    s.setString("医生", "小熊医生");
    EXPECT_TRUE(s.dirty());
    ASSERT_TRUE(s.flush());
    EXPECT_FALSE(s.dirty());
  }
  SettingsStore s;
  ASSERT_TRUE(s.open(dir_ / "nested" / "data", clock_));
  EXPECT_FALSE(s.dirty());
  EXPECT_EQ(s.getInt("coins"), 120);
  EXPECT_EQ(s.getInt("low"), INT_MIN);
  EXPECT_EQ(s.getInt("high"), INT_MAX);
  EXPECT_EQ(s.getString("name"), "Mia \"the brave\"\nline two");
  EXPECT_TRUE(s.hasKey("空"));
  // The default differs from "" on purpose: it tells a stored empty text from a missing key.
  EXPECT_EQ(s.getString("空", "default"), "");
  EXPECT_EQ(s.getString("医生"), "小熊医生");
}

// A getter sees only values of its own type. "level" holds the int 3, so getInt returns 3 and
// ignores the 9, while getString finds no text and returns "x".
TEST_F(SettingsStoreTest, MissingOrOtherTypeGivesTheDefault) {
  SettingsStore s;
  ASSERT_TRUE(s.open(dir_, clock_));
  s.setInt("level", 3);
  s.setString("title", "Dr. Bear");
  struct Case {
    const char* key;
    int intDefault;
    const char* stringDefault;
    int expectedInt;
    const char* expectedString;
  };
  const Case cases[] = {
      {"level", 9, "x", 3, "x"},
      {"title", 9, "x", 9, "Dr. Bear"},
      {"missing", 9, "x", 9, "x"},
      {"missing", 0, "", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s.getInt(c.key, c.intDefault), c.expectedInt) << c.key;
    EXPECT_EQ(s.getString(c.key, c.stringDefault), c.expectedString) << c.key;
  }
  EXPECT_EQ(s.getInt("missing"), 0);
  EXPECT_EQ(s.getString("missing"), "");
}

// A key holds one value of one type: setting text on "a" drops the int 1, so getInt falls back to
// -1.
TEST_F(SettingsStoreTest, SetReplacesTypeAndDeletesPersist) {
  {
    SettingsStore s;
    ASSERT_TRUE(s.open(dir_, clock_));
    s.setInt("a", 1);
    s.setString("a", "now text");
    s.setInt("b", 2);
    s.setInt("c", 3);
    s.deleteKey("b");
    ASSERT_TRUE(s.flush());
  }
  SettingsStore s;
  ASSERT_TRUE(s.open(dir_, clock_));
  EXPECT_EQ(s.getString("a"), "now text");
  EXPECT_EQ(s.getInt("a", -1), -1);
  EXPECT_FALSE(s.hasKey("b"));
  EXPECT_TRUE(s.hasKey("c"));

  // The text "3" is not converted to a number either.
  s.setString("c", "3");
  EXPECT_EQ(s.getInt("c", -1), -1);
  s.deleteAll();
  EXPECT_TRUE(s.dirty());
  ASSERT_TRUE(s.flush());
  // A third store shows that the deletion reached the file and not only the memory of s.
  SettingsStore again;
  ASSERT_TRUE(again.open(dir_, clock_));
  EXPECT_FALSE(again.hasKey("a"));
  EXPECT_FALSE(again.hasKey("c"));
}

// Setting the value already held or deleting an absent key changes nothing and leaves the store
// clean. Going from the int 1 to the text "1" is a change, as the type is part of the value.
TEST_F(SettingsStoreTest, DirtyOnlyForRealChanges) {
  SettingsStore s;
  ASSERT_TRUE(s.open(dir_, clock_));
  s.setInt("a", 1);
  ASSERT_TRUE(s.flush());
  s.setInt("a", 1);
  s.deleteKey("missing");
  EXPECT_FALSE(s.dirty());
  s.setString("a", "1");
  EXPECT_TRUE(s.dirty());
}

// With no file behind it flush() has nothing to write and still returns true, so callers need no
// special case for a store in memory.
TEST_F(SettingsStoreTest, NeverOpenedStoreLivesInMemory) {
  SettingsStore s;
  EXPECT_FALSE(s.isOpen());
  s.setInt("a", 5);
  EXPECT_EQ(s.getInt("a"), 5);
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(s.getInt("a"), 5);
  EXPECT_TRUE(s.filePath().empty());
}

TEST_F(SettingsStoreTest, StaleTmpFromACrashDoesNotBreakOpen) {
  fs::create_directories(dir_);
  writeAll(file(), R"({"coins": 7})");
  // Breaks off inside a key, like a write cut short. The 99 must never be read: open() takes 7
  // from the real file, and the next flush leaves no temporary file behind.
  writeAll(dir_ / "settings.json.tmp", R"({"coins": 99, "half)");
  SettingsStore s;
  ASSERT_TRUE(s.open(dir_, clock_));
  EXPECT_EQ(s.getInt("coins"), 7);
  s.setInt("coins", 8);
  ASSERT_TRUE(s.flush());
  EXPECT_FALSE(fs::exists(dir_ / "settings.json.tmp"));
  SettingsStore again;
  ASSERT_TRUE(again.open(dir_, clock_));
  EXPECT_EQ(again.getInt("coins"), 8);
}

TEST_F(SettingsStoreTest, APlantedTmpLinkIsNeverWrittenThrough) {
  fs::create_directories(dir_);
  const fs::path victim = dir_ / "victim.txt";
  writeAll(victim, "keep");
  // Opening the temporary name for writing would follow this link and overwrite victim.txt, so the
  // flush has to get rid of the link first.
  fs::create_symlink(victim, dir_ / "settings.json.tmp");
  SettingsStore s;
  ASSERT_TRUE(s.open(dir_, clock_));
  s.setInt("coins", 3);
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(readAll(victim), "keep");
  // symlink_status looks at the link itself, where plain exists() would look at its target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "settings.json.tmp")));
  SettingsStore again;
  ASSERT_TRUE(again.open(dir_, clock_));
  EXPECT_EQ(again.getInt("coins"), 3);
}

// A failed flush loses nothing on either side: the file keeps its bytes, and the store keeps the
// new value and stays dirty, so that a later flush can write it.
TEST_F(SettingsStoreTest, FailedFlushKeepsTheOldFileAndTheMemory) {
  SettingsStore s;
  ASSERT_TRUE(s.open(dir_, clock_));
  s.setInt("coins", 1);
  ASSERT_TRUE(s.flush());
  const std::string before = readAll(file());

  s.setInt("coins", 2);
  fs::create_directories(dir_ / "settings.json.tmp");  // the temporary file cannot be written now
  const size_t mark = Log::size();
  EXPECT_FALSE(s.flush());
  EXPECT_TRUE(Log::contains("settings.json", mark));
  EXPECT_TRUE(s.dirty());
  EXPECT_EQ(s.getInt("coins"), 2);
  EXPECT_EQ(readAll(file()), before);

  fs::remove(dir_ / "settings.json.tmp");
  // No value is set again here; the change still pending from before is what gets written.
  EXPECT_TRUE(s.flush());
  SettingsStore again;
  ASSERT_TRUE(again.open(dir_, clock_));
  EXPECT_EQ(again.getInt("coins"), 2);
}

TEST_F(SettingsStoreTest, UnusableFolderKeepsTheStoreInMemory) {
  fs::create_directories(dir_);
  // No folder can be created below a plain file, whoever runs the test. Taking away write
  // permission would not stop root.
  writeAll(dir_ / "plain-file", "x");
  SettingsStore s;
  const size_t mark = Log::size();
  EXPECT_FALSE(s.open(dir_ / "plain-file" / "data", clock_));
  EXPECT_TRUE(Log::contains("plain-file", mark));
  EXPECT_FALSE(s.isOpen());
  s.setInt("a", 1);
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(s.getInt("a"), 1);
}

TEST_F(SettingsStoreTest, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* what;
    std::string content;
  };
  // The array and the number are valid JSON but not objects, so they have no keys to save. In the
  // last case the bad bytes stand after a value, outside any text, so the file as a whole is given
  // up.
  const Case cases[] = {
      {"truncated", R"({"coins": 12, "name": "Mi)"},
      {"not json", "coins=12"},
      {"empty", ""},
      {"array", "[1, 2]"},
      {"number", "42"},
      {"bad utf-8 outside any text", "{\"coins\": 1\xC3\x28}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The clock stands still, so a file set aside by the previous case would already hold the name
    // expected below.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    writeAll(file(), c.content);
    const size_t mark = Log::size();
    SettingsStore s;
    ASSERT_TRUE(s.open(dir_, clock_));
    EXPECT_FALSE(s.hasKey("coins"));
    EXPECT_FALSE(s.hasKey("name"));
    EXPECT_FALSE(fs::exists(file()));
    const fs::path aside = dir_ / "settings.json.corrupt-20260105-100000";
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(readAll(aside), c.content);
    EXPECT_TRUE(Log::contains(file().string(), mark));
    EXPECT_EQ(Log::entries().back().level, LogLevel::Error);

    s.setInt("coins", 3);
    ASSERT_TRUE(s.flush());
    SettingsStore again;
    ASSERT_TRUE(again.open(dir_, clock_));
    EXPECT_EQ(again.getInt("coins"), 3);
  }
}

// One value the store can't hold costs only that key: every other key of a full file is kept,
// the bad one is left out and named once in the log, and the original is copied aside.
TEST_F(SettingsStoreTest, OneUnreadableValueCostsOnlyItsKey) {
  // The second part is raw JSON, so texts bring their own quotes and fileWith can paste each value
  // in as it is.
  const std::vector<std::pair<std::string, std::string>> full = {
      {"Unlockables", R"("0,0,0,0,135,0,0,0,0,0,0,0")"}, {"Karakteri", R"("ja,sugi,nein,nein,nein")"},
      {"SoundOn", "1"},  {"MusicOn", "1"},  {"appStartedNumber", "4"},  {"alreadyRated", "0"},
      {"VremeQuit", R"("1/5/2026 10:00:00 AM")"}, {"LevelReward", "3"}, {"LastTime", R"("1/1/2026 9:00:00 AM")"},
      {"HasBeenShowChestPanel", "1"}, {"Menu", "-7"}};
  struct Bad {
    const char* what;
    std::string json;
  };
  // Wrong types, numbers with a fraction or exponent, whole numbers outside int, and broken text.
  // 2147483648 is INT_MAX + 1 and -2147483649 is INT_MIN - 1; 1.0 is refused even though its value
  // is whole.
  const Bad bads[] = {
      {"true", "true"},          {"false", "false"},       {"null", "null"},
      {"1.0", "1.0"},            {"1.5", "1.5"},           {"an array", "[1, 2]"},
      {"an object", R"({"a": 1})"}, {"2^31", "2147483648"}, {"-2^31-1", "-2147483649"},
      {"2^64", "18446744073709551616"}, {"1e308", "1e308"}, {"invalid UTF-8", "\"sugi\xC3\x28\xFF\""},
  };
  // Builds the full file with the value at index badKey replaced. The last entry gets no comma, as
  // JSON allows none there.
  auto fileWith = [&](size_t badKey, const std::string& value) {
    std::string text = "{\n";
    for (size_t i = 0; i < full.size(); ++i)
      text += "  \"" + full[i].first + "\": " + (i == badKey ? value : full[i].second) + (i + 1 < full.size() ? ",\n" : "\n");
    return text + "}\n";
  };
  // The good file as the store reads it, to compare with.
  fs::create_directories(dir_);
  // An index past the end matches no entry, so nothing is replaced.
  writeAll(file(), fileWith(full.size(), ""));
  SettingsStore good;
  ASSERT_TRUE(good.open(dir_, clock_));
  // Asks through both getters, so a changed type shows as well: if 1 came back as "1", getInt
  // would give -99 on one side and 1 on the other. Neither default occurs in the file.
  auto same = [&](const SettingsStore& s, const std::string& key) {
    return s.hasKey(key) && s.getInt(key, -99) == good.getInt(key, -99) && s.getString(key, "?") == good.getString(key, "?");
  };
  for (const Bad& bad : bads) {
    // Puts each bad value at each place, the first and last included: 12 values times 11 keys.
    for (size_t k = 0; k < full.size(); ++k) {
      const std::string& key = full[k].first;
      SCOPED_TRACE(key + " holds " + bad.what);
      fs::remove_all(dir_);
      fs::create_directories(dir_);
      const std::string original = fileWith(k, bad.json);
      writeAll(file(), original);
      const size_t mark = Log::size();
      SettingsStore s;
      ASSERT_TRUE(s.open(dir_, clock_));
      EXPECT_FALSE(s.hasKey(key));
      for (const auto& [other, value] : full)
        if (other != key) {
          EXPECT_TRUE(same(s, other)) << other;
        }
      // Counts the entries, since contains() would also accept a key reported twice.
      int named = 0;
      for (size_t i = mark; i < Log::size(); ++i)
        if (const LogEntry* e = Log::at(i); e && e->text.find("\"" + key + "\" holds") != std::string::npos) ++named;
      EXPECT_EQ(named, 1);
      EXPECT_EQ(readAll(dir_ / "settings.json.corrupt-20260105-100000"), original) << "copied aside";

      // What is on disk now reads back whole, with nothing more set aside.
      SettingsStore again;
      // Nothing has been flushed since the first open, so that open itself must have left a file
      // without the bad value. The new mark keeps its log entries out of the check.
      const size_t before = Log::size();
      ASSERT_TRUE(again.open(dir_, clock_));
      for (const auto& [other, value] : full)
        if (other != key) {
          EXPECT_TRUE(same(again, other)) << other;
        }
      EXPECT_FALSE(Log::contains("settings:", before));
    }
  }
}

// A key that is not UTF-8 is left out like a bad value; its neighbours stay.
TEST_F(SettingsStoreTest, AKeyThatIsNotTextIsLeftOut) {
  fs::create_directories(dir_);
  writeAll(file(), "{\"SoundOn\": 1, \"Bad\xFF\": 2, \"Karakteri\": \"ja,nein,nein,nein,nein\"}");
  const size_t mark = Log::size();
  SettingsStore s;
  ASSERT_TRUE(s.open(dir_, clock_));
  EXPECT_EQ(s.getInt("SoundOn"), 1);
  EXPECT_EQ(s.getString("Karakteri"), "ja,nein,nein,nein,nein");
  // The byte 0xFF can't be shown as text and appears as "?" in the log.
  EXPECT_TRUE(Log::contains("\"Bad?\" holds a key that is not UTF-8", mark));
}

// Something other than a plain file where the settings file belongs is never read from (a FIFO
// would hang the start, a link to a device would fill the memory): it is set aside and the store
// starts empty.
TEST_F(SettingsStoreTest, SomethingOtherThanAPlainFileIsSetAside) {
  struct Case {
    const char* what;
    // Puts the odd thing at the path of the settings file; why is the text the log has to give as
    // the reason.
    std::function<void(const fs::path&)> make;
    const char* why;
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& f) { fs::create_directories(f / "inner"); }, "is a folder, not a file"},
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "is a FIFO, not a plain file"},
      {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "is a character device, not a plain file"},
      {"a file over 16 MiB", [](const fs::path& f) {
         // 16 << 20 is 16777216, so the file ends up one byte over the limit. It starts as valid
         // JSON, so its size alone has to rule it out.
         writeAll(f, "{}");
         fs::resize_file(f, (std::uintmax_t{16} << 20) + 1);
       }, "is larger than 16 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(file());
    const size_t mark = Log::size();
    SettingsStore s;
    ASSERT_TRUE(s.open(dir_, clock_));
    EXPECT_FALSE(s.hasKey("SoundOn"));
    std::error_code ec;
    // Asks about the entry itself: for the link, plain exists() would report on /dev/zero.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file(), ec)));
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir_ / "settings.json.corrupt-20260105-100000", ec)));
    EXPECT_TRUE(Log::contains(c.why, mark));
    s.setInt("SoundOn", 0);
    ASSERT_TRUE(s.flush());
    SettingsStore again;
    ASSERT_TRUE(again.open(dir_, clock_));
    // The default is 1, so a 0 can only come from the file.
    EXPECT_EQ(again.getInt("SoundOn", 1), 0);
  }
}

// None of the three texts is JSON, so each open moves the file away and the next round writes a
// new one. All three get the same time stamp, and a counter from -1 up keeps them apart.
TEST_F(SettingsStoreTest, CorruptNamesDoNotOverwriteEachOther) {
  fs::create_directories(dir_);
  const fs::path first = dir_ / "settings.json.corrupt-20260105-100000";
  for (const char* text : {"first", "second", "third"}) {
    writeAll(file(), text);
    SettingsStore s;
    ASSERT_TRUE(s.open(dir_, clock_));
  }
  EXPECT_EQ(readAll(first), "first");
  EXPECT_EQ(readAll(dir_ / "settings.json.corrupt-20260105-100000-1"), "second");
  EXPECT_EQ(readAll(dir_ / "settings.json.corrupt-20260105-100000-2"), "third");
}

TEST_F(SettingsStoreTest, CorruptNameUsesTheSystemClockWithoutOne) {
  fs::create_directories(dir_);
  writeAll(file(), "{");
  SettingsStore s;
  ASSERT_TRUE(s.open(dir_));
  int found = 0;
  // Every name in the folder has to carry the prefix, so this also shows that open() leaves no new
  // settings.json behind.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    const std::string prefix = "settings.json.corrupt-";
    ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
    const std::string stamp = name.substr(prefix.size());
    // Eight digits of date, a dash at index 8 and six digits of time make 15. The time itself is
    // unknown here, so only its shape is checked.
    ASSERT_EQ(stamp.size(), 15u) << name;
    for (size_t i = 0; i < stamp.size(); ++i)
      EXPECT_TRUE(i == 8 ? stamp[i] == '-' : (stamp[i] >= '0' && stamp[i] <= '9')) << name;
    ++found;
  }
  EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace kd

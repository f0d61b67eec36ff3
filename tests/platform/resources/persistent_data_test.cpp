/*
 * Checks the service that keeps file operations inside the engine's data folder: names are
 * resolved against its root, and ways out through climbing, absolute paths or links end in a
 * FileError. TestWorld supplies the engine and its folder, and the tests read the disk directly to
 * confirm what the service did. The default folder depends on environment variables, which are
 * swapped for one scope at a time.
 */
#include "platform/resources/persistent_data.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "platform/core/engine.h"
#include "support/test_world.h"

namespace kd {
namespace {
namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are; a file that can't be opened reads as an empty string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns the FileError's text, or an empty string if f succeeds, so a search for an expected
// message then fails. Other exception types pass through and fail the test.
template <class F>
std::string failureOf(F&& f) {
  try {
    f();
  } catch (const FileError& e) {
    return e.what();
  }
  return "";
}

TEST(PersistentData, IsTheEngineDataFolder) {
  test::TestWorld w;
  auto& data = w->service<PersistentData>();
  // Path equality compares spelling, not the file it leads to, so the expected path is made
  // absolute and normalised first.
  EXPECT_EQ(data.root(), fs::absolute(w.dataDir()).lexically_normal());
  EXPECT_EQ(data.path("Pictures/Nail.png"), data.root() / "Pictures" / "Nail.png");
  EXPECT_EQ(data.path(data.root().string() + "/Pictures/Nail.png"), data.root() / "Pictures" / "Nail.png")
      << "a path built from the folder itself is inside";
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Not copied, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PersistentData, DefaultFolderFollowsXdgThenHome) {
  ScopedEnv home("HOME", "/home/tester");
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
    EXPECT_EQ(PersistentData::defaultFolder(), fs::path("/xdg/data/kiddoc"));
  }
  ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(PersistentData::defaultFolder(), fs::path("/home/tester/.local/share/kiddoc"));
  // A relative value has to give the same result as an unset one. Destruction runs in reverse
  // order, so this object puts back the unset state before noXdg restores the value from before
  // the test.
  ScopedEnv relativeXdg("XDG_DATA_HOME", "relative/ignored");
  EXPECT_EQ(PersistentData::defaultFolder(), fs::path("/home/tester/.local/share/kiddoc"));
}

TEST(PersistentData, CreatesWritesReplacesAndCopies) {
  test::TestWorld w;
  auto& data = w->service<PersistentData>();
  data.createFolder("Pictures/Nails");
  data.createFolder("Pictures/Nails");  // already there: fine
  EXPECT_TRUE(fs::is_directory(w.dataDir() / "Pictures" / "Nails"));

  data.writeFile("Pictures/Nails/a.png", std::string("first"));
  data.writeFile("Pictures/Nails/a.png", std::string("second"));
  EXPECT_EQ(slurp(w.dataDir() / "Pictures/Nails/a.png"), "second");
  EXPECT_FALSE(fs::exists(w.dataDir() / "Pictures/Nails/a.png.tmp")) << "the temporary file is renamed into place";
  EXPECT_TRUE(data.exists("Pictures/Nails/a.png"));
  EXPECT_FALSE(data.exists("Pictures/Nails/b.png"));

  data.copyFile("Pictures/Nails/a.png", "Pictures/b.png");
  EXPECT_EQ(slurp(w.dataDir() / "Pictures/b.png"), "second");
  EXPECT_NE(failureOf([&] { data.copyFile("Pictures/Nails/a.png", "Pictures/b.png"); }).find("exists"), std::string::npos)
      << "a copy never replaces a file unless asked";
  // The source changes first, so "third" in the target proves that the copy replaced "second".
  data.writeFile("Pictures/Nails/a.png", std::string("third"));
  data.copyFile("Pictures/Nails/a.png", "Pictures/b.png", true);
  EXPECT_EQ(slurp(w.dataDir() / "Pictures/b.png"), "third");
}

TEST(PersistentData, RefusesPathsOutsideTheFolderAndReportsFailures) {
  test::TestWorld w;
  auto& data = w->service<PersistentData>();
  // An existing source for the "absolute elsewhere" case, so its failure can't come from a missing
  // file.
  std::ofstream(w.dataDir() / "x.txt") << "x";
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* message;
  };
  // "a/../../evil" goes one step down and two up, which amounts to "../evil". The last two cases
  // have acceptable names and fail on what is on disk instead.
  const Case cases[] = {
      {"parent folder", [&] { data.writeFile("../evil.txt", std::string("x")); }, "Bad file name"},
      {"hidden climb", [&] { data.createFolder("a/../../evil"); }, "Bad file name"},
      {"backslash climb", [&] { data.writeFile("..\\evil.txt", std::string("x")); }, "Bad file name"},
      {"absolute elsewhere", [&] { data.copyFile("x.txt", "/elsewhere/evil.txt"); }, "Bad file name"},
      {"copy from outside", [&] { data.copyFile("/etc/hostname", "h.txt"); }, "Bad file name"},
      {"empty name", [&] { data.path(""); }, "Bad file name"},
      {"the folder itself", [&] { data.writeFile(".", std::string("x")); }, "Bad file name"},
      {"missing folder", [&] { data.writeFile("nowhere/x.png", std::string("x")); }, "Can't write"},
      {"missing source", [&] { data.copyFile("none.png", "y.png"); }, "file not found"},
  };
  // The streamed text is evaluated when a check fails and runs the case a second time, so cases
  // must be repeatable.
  for (const auto& c : cases)
    EXPECT_NE(failureOf(c.run).find(c.message), std::string::npos) << c.what << ": " << failureOf(c.run);
  EXPECT_FALSE(fs::exists(w.dataDir().parent_path() / "evil.txt"));
}

TEST(PersistentData, LinksInsideTheFolderCarryNoWriteOutOfIt) {
  test::TestWorld w;
  auto& data = w->service<PersistentData>();
  const fs::path outside = test::uniqueTempDir("kiddoc-outside");
  std::ofstream(outside / "victim.txt") << "keep";
  // A linked folder and a linked file, to cover writing through a link as well as onto one.
  fs::create_directory_symlink(outside, w.dataDir() / "Pictures");
  fs::create_symlink(outside / "victim.txt", w.dataDir() / "victim.txt");
  // A planted temporary file that leads to someone else's file.
  fs::create_directories(w.dataDir() / "Real");
  fs::create_symlink(outside / "victim.txt", w.dataDir() / "Real" / "shot.png.tmp");

  EXPECT_NE(failureOf([&] { data.writeFile("Pictures/shot.png", std::string("x")); }).find("leads outside the data folder"),
            std::string::npos);
  EXPECT_NE(failureOf([&] { data.createFolder("Pictures/Sub"); }).find("leads outside"), std::string::npos);
  EXPECT_NE(failureOf([&] { data.writeFile("victim.txt", std::string("x")); }).find("leads outside"), std::string::npos);
  // The source is missing too, so this also pins the order: the target's link is reported first.
  EXPECT_NE(failureOf([&] { data.copyFile("Real/none.png", "Pictures/copy.png"); }).find("leads outside"), std::string::npos);
  // The planted link has the name of the temporary file for this write, which must succeed without
  // following it.
  data.writeFile("Real/shot.png", std::string("picture"));
  EXPECT_EQ(slurp(w.dataDir() / "Real" / "shot.png"), "picture");
  // symlink_status looks at the link itself, where a plain exists would follow it to victim.txt.
  EXPECT_FALSE(fs::exists(fs::symlink_status(w.dataDir() / "Real" / "shot.png.tmp")));
  EXPECT_EQ(slurp(outside / "victim.txt"), "keep");
  EXPECT_FALSE(fs::exists(outside / "shot.png"));
  EXPECT_FALSE(fs::exists(outside / "Sub"));
  fs::remove_all(outside);
}

}  // namespace
}  // namespace kd

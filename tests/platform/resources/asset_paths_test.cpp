/*
 * Checks how the assets folder is chosen: a root set by the program wins over the KIDDOC_ASSETS
 * variable, and with neither set the game's own folder is searched for. Both settings belong to
 * the whole process, so the fixture clears them before a test and restores the variable after it.
 * The later tests build throwaway folder trees to check the search beside a program and the swap
 * of a build folder for its installed copy.
 */
#include "platform/resources/asset_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/test_world.h"

namespace kd {
namespace {
namespace fs = std::filesystem;

// Clears the override and KIDDOC_ASSETS for one test and puts both back afterwards.
class AssetPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string before unsetenv, because the pointer from getenv may not
    // survive a change of the environment.
    if (const char* env = std::getenv("KIDDOC_ASSETS")) savedEnv_ = env;
    ::unsetenv("KIDDOC_ASSETS");
    AssetPaths::setRoot({});
  }
  void TearDown() override {
    AssetPaths::setRoot({});
    // The optional keeps a variable that was unset apart from one set to an empty text, so either
    // goes back as it was.
    if (savedEnv_)
      ::setenv("KIDDOC_ASSETS", savedEnv_->c_str(), 1);
    else
      ::unsetenv("KIDDOC_ASSETS");
  }
  std::optional<std::string> savedEnv_;
};

TEST_F(AssetPathsTest, FindsTheGameAssetsByDefault) {
  const fs::path root = AssetPaths::root();
  EXPECT_EQ(root.filename(), "assets");
  EXPECT_TRUE(fs::is_directory(root / "scenes")) << root;
  EXPECT_EQ(AssetPaths::resolve("scenes"), root / "scenes");
}

TEST_F(AssetPathsTest, EnvironmentThenOverrideTakePrecedence) {
  ::setenv("KIDDOC_ASSETS", "/from/env", 1);
  EXPECT_EQ(AssetPaths::root(), fs::path("/from/env"));
  AssetPaths::setRoot("/from/test");
  EXPECT_EQ(AssetPaths::root(), fs::path("/from/test"));
  EXPECT_EQ(AssetPaths::resolve("sprites/bear.png"), fs::path("/from/test/sprites/bear.png"));
  AssetPaths::setRoot({});
  // An empty root takes the override back, and the variable, which is still set, counts again.
  EXPECT_EQ(AssetPaths::root(), fs::path("/from/env"));
  ::setenv("KIDDOC_ASSETS", "", 1);
  EXPECT_TRUE(fs::is_directory(AssetPaths::root() / "scenes")) << "an empty variable counts as unset";
}

// Folder layouts a program can find itself in, and the assets it must take there.
TEST_F(AssetPathsTest, FindsTheInstalledAssetsBesideTheProgramBeforeAnyCheckout) {
  struct Case {
    const char* name;
    std::vector<const char*> folders;  // made inside a fresh temporary folder
    const char* program;               // the program's folder
    const char* expected;              // nullptr: nothing found
  };
  // A scenes folder is what marks a match. In the second case both usr/share/kiddoc and the outer
  // assets hold one, and the installed one wins; in the fourth, usr/share/kiddoc has only sounds,
  // so assets is taken.
  const Case cases[] = {
      {"installed", {"usr/bin", "usr/share/kiddoc/scenes"}, "usr/bin", "usr/share/kiddoc"},
      {"unpacked inside a checkout", {"assets/scenes", "build/pkg/usr/bin", "build/pkg/usr/share/kiddoc/scenes"},
       "build/pkg/usr/bin", "build/pkg/usr/share/kiddoc"},
      {"build tree", {"assets/scenes", "build/dev"}, "build/dev", "assets"},
      {"a share/kiddoc that holds no scenes", {"assets/scenes", "usr/bin", "usr/share/kiddoc/sounds"}, "usr/bin",
       "assets"},
      {"nothing", {"usr/bin"}, "usr/bin", nullptr},
  };
  for (const Case& c : cases) {
    const fs::path top = test::uniqueTempDir("kiddoc-assets");
    for (const char* folder : c.folders) fs::create_directories(top / folder);
    const auto found = AssetPaths::findBeside(top / c.program);
    if (c.expected == nullptr) {
      EXPECT_FALSE(found) << c.name << ": " << found.value_or("");
    } else {
      EXPECT_EQ(found.value_or(""), top / c.expected) << c.name;
    }
    fs::remove_all(top);
  }
  EXPECT_FALSE(AssetPaths::findBeside({}));
}

TEST_F(AssetPathsTest, BuiltContentIsTakenFromTheInstallWhenItHasACopy) {
  const fs::path top = test::uniqueTempDir("kiddoc-built");
  const fs::path assets = top / "share" / "kiddoc";
  fs::create_directories(assets / "sounds");
  AssetPaths::setRoot(assets);
  const fs::path build = top / "build" / "dev";

  EXPECT_EQ(AssetPaths::builtFolder(build / "baked_sprites"), build / "baked_sprites") << "not installed";
  EXPECT_EQ(AssetPaths::builtFolder(build / "sounds"), build / "sounds")
      << "the source assets' own sounds are not the build's rendered ones";
  EXPECT_EQ(AssetPaths::builtFolder({}), fs::path());

  fs::create_directories(assets / "built" / "baked_sprites");
  EXPECT_EQ(AssetPaths::builtFolder(build / "baked_sprites"), assets / "built" / "baked_sprites");
  // A path ending in a slash has an empty filename() in std::filesystem, so this form has to reach
  // the name baked_sprites some other way to find the same copy.
  EXPECT_EQ(AssetPaths::builtFolder((build / "baked_sprites").string() + "/"), assets / "built" / "baked_sprites");
  // The built folder exists by now, but it holds no folder named other, so the build's own path
  // comes back.
  EXPECT_EQ(AssetPaths::builtFolder(build / "other"), build / "other");
  fs::remove_all(top);
}

}  // namespace
}  // namespace kd

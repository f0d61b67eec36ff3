/*
 * Checks the order in which AssetPaths picks its root: a folder given to setRoot wins, then
 * KIDDOC_ASSETS, then the game's own assets folder. Both settings are process-wide, so the fixture
 * clears them before a test and restores the variable after it.
 */
#include "platform/resources/asset_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kd {
namespace {
namespace fs = std::filesystem;

// Clears the override and KIDDOC_ASSETS for one test and puts both back afterwards.
class AssetPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string because the pointer from getenv need not survive the
    // unsetenv that follows.
    if (const char* env = std::getenv("KIDDOC_ASSETS")) savedEnv_ = env;
    ::unsetenv("KIDDOC_ASSETS");
    AssetPaths::setRoot({});
  }
  void TearDown() override {
    AssetPaths::setRoot({});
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
  // An empty path removes the override, so the variable set above decides again.
  AssetPaths::setRoot({});
  EXPECT_EQ(AssetPaths::root(), fs::path("/from/env"));
  ::setenv("KIDDOC_ASSETS", "", 1);
  EXPECT_TRUE(fs::is_directory(AssetPaths::root() / "scenes")) << "an empty variable counts as unset";
}

}  // namespace
}  // namespace kd

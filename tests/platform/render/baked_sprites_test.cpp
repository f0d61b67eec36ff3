/*
 * Checks when an installed sprite's SVG is replaced by its baked PNG. The fixture lays out an
 * installed game in a temporary folder and points the asset root at it; the test then asks for the
 * picture of several SVGs, where an empty path means that the SVG itself is drawn. The root, the
 * folder override and the environment variable are shared by the whole process, so they are
 * cleared or set before the test, and the root and variable are put back after it.
 */
#include "platform/render/baked_sprites.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/resources/asset_paths.h"
#include "support/test_world.h"

namespace kd {
namespace {
namespace fs = std::filesystem;

// The content is no real picture, as only paths and file times matter here.
void writeFile(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

// An installed game's assets in a temporary folder, with the baked copy the install puts beside
// them; no override or environment variable points anywhere.
class InstalledBakedSpritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string first, because the pointer from getenv may not outlive the unsetenv.
    if (const char* env = std::getenv("KIDDOC_BAKED_SPRITES")) savedEnv_ = env;
    ::unsetenv("KIDDOC_BAKED_SPRITES");
    BakedSprites::setFolder({});
    top_ = test::uniqueTempDir("kiddoc-installed");
    assets_ = top_ / "share" / "kiddoc";
    AssetPaths::setRoot(assets_);
    // The last part of the folder this build would use becomes the installed folder's name, so the
    // lookup can find it.
    buildFolderName_ = BakedSprites::folder().filename();
    installedBaked_ = assets_ / "built" / buildFolderName_;
    writeFile(assets_ / "sprites" / "bear.svg");
    // Written after the SVG, so the picture doesn't count as out of date.
    writeFile(installedBaked_ / "bear.png");
  }
  void TearDown() override {
    AssetPaths::setRoot({});
    if (savedEnv_) ::setenv("KIDDOC_BAKED_SPRITES", savedEnv_->c_str(), 1);
    fs::remove_all(top_);
  }
  std::optional<std::string> savedEnv_;
  fs::path top_, assets_, buildFolderName_, installedBaked_;
};

TEST_F(InstalledBakedSpritesTest, TheInstalledSpritesUseTheInstalledPictures) {
  ASSERT_FALSE(buildFolderName_.empty()) << "this build bakes no sprites";
  EXPECT_EQ(BakedSprites::folder(), installedBaked_);
  EXPECT_EQ(BakedSprites::pictureFor(assets_ / "sprites" / "bear.svg"), installedBaked_ / "bear.png");

  writeFile(top_ / "elsewhere" / "bear.svg");
  EXPECT_EQ(BakedSprites::pictureFor(top_ / "elsewhere" / "bear.svg"), fs::path())
      << "an SVG of the same name outside the installed sprites is another picture";
  EXPECT_EQ(BakedSprites::pictureFor(assets_ / "sprites" / "wolf.svg"), fs::path()) << "never baked";

  // A sprite changed after the install was made is drawn from its SVG.
  fs::last_write_time(assets_ / "sprites" / "bear.svg",
                      fs::last_write_time(installedBaked_ / "bear.png") + std::chrono::seconds(5));
  EXPECT_EQ(BakedSprites::pictureFor(assets_ / "sprites" / "bear.svg"), fs::path());
}

}  // namespace
}  // namespace kd

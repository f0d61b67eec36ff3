/*
 * Checks how a text is found by name among the fixture files: which extension wins, how a missing
 * file is logged differently from a refused name, and that neither a path nor a symbolic link
 * reaches outside the resources folder. The fixture points the global AssetPaths root at the test
 * files before a test and clears it afterwards, since the root outlives the test object. Log
 * checks first take Log::size() as a mark, so that only lines logged after it count.
 */
#include "platform/resources/text_resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <vector>

#include "platform/log/log.h"
#include "platform/resources/asset_paths.h"

namespace kd {
namespace {
namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(KIDDOC_TESTS_DIR) / "platform" / "resources" / "fixtures";

class TextResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    AssetPaths::setRoot(kFixtures);
  }
  void TearDown() override { AssetPaths::setRoot({}); }
};

TEST_F(TextResourcesTest, LoadsByNameWithOrWithoutExtension) {
  struct Case {
    const char* name;
    const char* startsWith;
  };
  const Case cases[] = {
      {"order", "from xml"},          // .xml is tried before .txt
      {"order.txt", "from txt"},      // the name as given comes first
      {"tools", "{\"tools\": 3}"},    // .json
      {"levels.xml", "<?xml"},
      {"隐私/说明", "隐私说明"},          // UTF-8 folder and file names; the byte order mark is dropped
      {"隐私/说明.txt", "隐私说明"},
      {"隐私\\说明.txt", "隐私说明"},     // a backslash separates folders too
  };
  for (const auto& c : cases) {
    const auto text = TextResources::load(c.name);
    ASSERT_TRUE(text.has_value()) << c.name;
    // A search limited to position 0 can match only there, so this means "starts with". A byte
    // order mark left in the text would shift the match and fail it.
    EXPECT_EQ(text->rfind(c.startsWith, 0), 0u) << c.name << ": " << *text;
  }
}

TEST_F(TextResourcesTest, MissingFileIsAWarningNamingIt) {
  const size_t mark = Log::size();
  EXPECT_FALSE(TextResources::load("no_such_level").has_value());
  ASSERT_TRUE(Log::contains("no_such_level", mark));
  EXPECT_EQ(Log::entries().back().level, LogLevel::Warning);
  EXPECT_FALSE(TextResources::load("隐私").has_value()) << "a folder is not a text";
}

TEST_F(TextResourcesTest, NeverLeavesTheResourcesFolder) {
  // Shows that the target is really there, so a failed load of it below can't be put down to a
  // missing file.
  ASSERT_TRUE(fs::exists(kFixtures / "secret.txt"));
  const std::vector<std::string> names = {"../secret.txt", "../secret", "隐私/../../secret.txt", "..\\secret.txt",
                                         (kFixtures / "secret.txt").string(), "/etc/hostname", ""};
  for (const std::string& name : names) {
    const size_t mark = Log::size();
    EXPECT_FALSE(TextResources::load(name).has_value()) << name;
    EXPECT_TRUE(Log::contains("refused", mark)) << name;
    EXPECT_EQ(Log::entries().back().level, LogLevel::Error) << name;
  }
}

TEST_F(TextResourcesTest, LinksOutOfTheFolderAreRefused) {
  const fs::path root = fs::temp_directory_path() /
                        ("kiddoc-resources-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
  fs::create_directories(root / "resources");
  std::ofstream(root / "outside.txt") << "private";
  std::ofstream(root / "resources" / "inside.txt") << "fine";
  // The link's own path lies inside the resources folder and only its target is outside, so a
  // check of the name alone would let it through.
  fs::create_symlink(root / "outside.txt", root / "resources" / "leak.txt");
  AssetPaths::setRoot(root);

  EXPECT_EQ(TextResources::load("inside"), "fine");
  const size_t mark = Log::size();
  EXPECT_FALSE(TextResources::load("leak").has_value());
  EXPECT_TRUE(Log::contains("refused", mark));

  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace kd

#include "platform/resources/built_content_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/resources/asset_paths.h"
#include "support/test_world.h"

namespace kd {
namespace {
namespace fs = std::filesystem;

constexpr const char* kVariable = "KIDDOC_TEST_BUILT_CONTENT";

// The same rule for every kind of built content, each way of choosing the folder against the
// build's own "renders" folder, with and without an install's copy beside the assets.
struct FolderCase {
  const char* name;
  bool installedCopy;       // assets/built/renders exists
  const char* environment;  // the variable's value, or null
  const char* chosen;       // chosen by the program, or null
  const char* expected;     // "build", "installed" or a folder
  bool byHand;
  const char* unchosen;     // expected once the program's choice is taken back
};

TEST(BuiltContentFolder, AChosenFolderThenTheEnvironmentThenTheBuildsOwnOrItsInstalledCopy) {
  const FolderCase cases[] = {
      {"nothing chosen", false, nullptr, nullptr, "build", false, "build"},
      {"an install's copy", true, nullptr, nullptr, "installed", false, "installed"},
      {"an empty variable counts as none", true, "", nullptr, "installed", false, "installed"},
      {"the variable", true, "/from/env", nullptr, "/from/env", true, "/from/env"},
      {"chosen by the program, over the variable", true, "/from/env", "/chosen", "/chosen", true, "/from/env"},
      {"chosen by the program alone", false, nullptr, "/chosen", "/chosen", true, "build"},
  };
  const fs::path top = test::uniqueTempDir("kiddoc-built-content");
  const fs::path build = top / "build" / "renders";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(top / "assets");
    fs::create_directories(top / "assets");
    if (c.installedCopy) fs::create_directories(top / "assets" / "built" / "renders");
    AssetPaths::setRoot(top / "assets");
    if (c.environment)
      ::setenv(kVariable, c.environment, 1);
    else
      ::unsetenv(kVariable);
    BuiltContentFolder folder(kVariable, build);
    if (c.chosen) folder.choose(c.chosen);
    const auto where = [&](const std::string& what) {
      return what == "build" ? build : what == "installed" ? top / "assets" / "built" / "renders" : fs::path(what);
    };
    EXPECT_EQ(folder.get(), where(c.expected));
    EXPECT_EQ(folder.chosenByHand(), c.byHand);
    folder.choose({});
    EXPECT_EQ(folder.get(), where(c.unchosen)) << "an empty choice goes back to the rule";
  }
  ::unsetenv(kVariable);
  AssetPaths::setRoot({});
  fs::remove_all(top);
}

}  // namespace
}  // namespace kd

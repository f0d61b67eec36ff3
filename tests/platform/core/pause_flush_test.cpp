// Pause and quit write the settings file only when a setting changed since the last write.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/storage/settings_store.h"
#include "support/test_world.h"

namespace kd {
namespace {
namespace fs = std::filesystem;

TEST(PauseFlush, PauseAndQuitWriteOnlyChangedSettings) {
  test::TestWorld w;
  const fs::path file = w->settings().filePath();
  ASSERT_FALSE(file.empty());

  w->notifyPause(true);
  EXPECT_FALSE(fs::exists(file)) << "nothing was set, so nothing is written";

  w->settings().setInt("SoundOn", 1);
  w->notifyPause(true);
  ASSERT_TRUE(fs::exists(file));

  fs::remove(file);  // a write now would bring the file back
  w->notifyPause(false);
  w->notifyPause(true);
  w->notifyQuit();
  EXPECT_FALSE(fs::exists(file)) << "unchanged settings are not written again";

  w->settings().setInt("SoundOn", 0);
  w->notifyQuit();  // a second quit notice still saves what changed after the first
  EXPECT_TRUE(fs::exists(file));
}

}  // namespace
}  // namespace kd

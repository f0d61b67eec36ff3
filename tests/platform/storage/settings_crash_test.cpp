// The settings file survives the process being killed in the middle of a flush: after every kill
// it parses and holds one whole generation of the store, never a mix or half a file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "platform/log/log.h"
#include "platform/storage/settings_store.h"
#include "support/test_world.h"

namespace kd {
namespace {
namespace fs = std::filesystem;

// Big enough that a flush takes a while to write.
std::string payloadOf(int generation) { return std::string(64 * 1024, static_cast<char>('a' + generation % 26)); }

void writeGeneration(SettingsStore& store, int generation) {
  store.setInt("generation", generation);
  store.setString("payload", payloadOf(generation));
  store.setString("tail", "end of generation " + std::to_string(generation));
}

// The child: flushes generation after generation, telling the parent after each one.
[[noreturn]] void flushForever(const fs::path& dir, int reportFd, int firstGeneration) {
  SettingsStore store;
  if (!store.open(dir)) ::_exit(2);
  for (int g = firstGeneration;; ++g) {
    writeGeneration(store, g);
    if (!store.flush()) ::_exit(3);
    const char done = 1;
    if (::write(reportFd, &done, 1) != 1) ::_exit(4);
  }
}

TEST(SettingsCrash, AKilledFlushLeavesTheOldOrTheNewFile) {
  Log::setEcho(false);
  const fs::path dir = test::uniqueTempDir("kiddoc-settings-crash");
  {
    SettingsStore first;
    ASSERT_TRUE(first.open(dir));
    writeGeneration(first, 0);
    ASSERT_TRUE(first.flush());
  }
  std::mt19937 random(20260105);
  int confirmed = 0;  // the newest generation known to be on disk
  constexpr int kKills = 300;
  for (int kill = 0; kill < kKills; ++kill) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      flushForever(dir, pipeFds[1], confirmed + 1);
    }
    ::close(pipeFds[1]);
    // Let a few flushes finish, then kill somewhere inside a later one.
    const int flushesFirst = static_cast<int>(random() % 3);
    int reported = 0;
    char byte = 0;
    while (reported < flushesFirst && ::read(pipeFds[0], &byte, 1) == 1) ++reported;
    volatile unsigned spin = random() % 200000;
    while (spin > 0) spin = spin - 1u;
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    while (::read(pipeFds[0], &byte, 1) == 1) ++reported;
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);

    SettingsStore after;
    ASSERT_TRUE(after.open(dir)) << "kill " << kill;
    ASSERT_TRUE(after.hasKey("generation")) << "kill " << kill << ": the file was lost or moved aside";
    const int generation = after.getInt("generation", -1);
    // Every reported flush is on disk; the one cut off is there whole or not at all.
    ASSERT_GE(generation, confirmed + reported) << "kill " << kill;
    ASSERT_LE(generation, confirmed + reported + 1) << "kill " << kill;
    ASSERT_EQ(after.getString("payload"), payloadOf(generation)) << "kill " << kill;
    ASSERT_EQ(after.getString("tail"), "end of generation " + std::to_string(generation)) << "kill " << kill;
    confirmed = generation;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kd

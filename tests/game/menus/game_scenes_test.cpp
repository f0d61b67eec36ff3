// Every scene of the build list loads on its own (with the boot objects its guard builds) and
// plays its first seconds, with the desktop's simulated host, without a logged error or warning;
// the list starts with the first scene.
#include <gtest/gtest.h>

#include "platform/host/host_service.h"
#include "platform/host/simulated_host.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"
#include "support/test_world.h"

namespace {

TEST(GameScenes, TheBuildListStartsWithTheFirstSceneAndKeepsTheFixedPositions) {
  kd::test::TestWorld w;
  ASSERT_TRUE(w->scenes().loadBuildList());
  EXPECT_EQ(w->scenes().buildList(), (std::vector<std::string>{"Start", "Splash", "CharacterSelect", "Level", "MainScene"}));
}

TEST(GameScenes, EachSceneStartsCleanly) {
  for (const char* scene : {"Start", "Splash", "MainScene", "CharacterSelect", "Level"}) {
    SCOPED_TRACE(scene);
    kd::test::TestWorld w;
    kd::SimulatedHost::Config host;
    host.mode = kd::SimulatedHostMode::Reward;  // as the desktop game starts
    w->service<kd::HostService>().setBridge(std::make_unique<kd::SimulatedHost>(w.engine(), host));
    ASSERT_TRUE(w->scenes().loadBuildList());
    const size_t mark = kd::Log::size();
    ASSERT_TRUE(w->scenes().loadNow(scene));
    w.seconds(0.5);
    for (size_t i = mark; i < kd::Log::size(); ++i) {
      const kd::LogEntry* e = kd::Log::at(i);
      if (e) {
        EXPECT_EQ(e->level, kd::LogLevel::Info) << e->text;
      }
    }
  }
}

}  // namespace

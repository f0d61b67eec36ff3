/*
 * Drives a simulated host and checks what the game sees of it: replies to video requests, the call
 * record, option values and the ad panel. Requests enter through the bridge, answers come back as
 * messages to a named object, and the frames run by the test world supply the time between the
 * two. The HostService and HostBridge tests also use a bridge that throws and the one a new world
 * starts with, to pin down how failures are kept from the game.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/host/host_messages.h"
#include "platform/host/host_service.h"
#include "platform/host/simulated_host.h"
#include "platform/scene/scene_manager.h"
#include "support/test_world.h"

namespace kd::test {
namespace {

// Collects what the host sends to "AdEmpty" (or another reply target).
struct Replies {
  std::vector<std::string> texts;
  // The callback holds a pointer to this struct, so a Replies must stay at its address while
  // messages can still arrive.
  void listen(TestWorld& w, const std::string& name = "AdEmpty") {
    GameObject* o = w.object(name);
    w->service<HostMessages>().registerReceiver(*o, "ReceiveRewardFromAndroid",
                                                [this](const std::string& t) { texts.push_back(t); });
  }
};

// The reference is taken before ownership moves to the service. Moving the unique_ptr leaves the
// host where it is, so the reference holds until another bridge replaces it.
SimulatedHost& install(TestWorld& w, SimulatedHost::Config config) {
  auto host = std::make_unique<SimulatedHost>(w.engine(), std::move(config));
  SimulatedHost& ref = *host;
  w->service<HostService>().setBridge(std::move(host));
  return ref;
}

SimulatedHost::Config mode(SimulatedHostMode m) {
  SimulatedHost::Config c;
  c.mode = m;
  return c;
}

TEST(SimulatedHost, AnswersRewardedVideosAfterOneSecondOfRealTimeEvenWhilePaused) {
  struct Case {
    SimulatedHostMode mode;
    std::vector<std::string> afterASecond;
  };
  // Reward and Fail answer by themselves. Manual and None must both stay silent here, though
  // Manual keeps the request pending and None does not.
  const Case cases[] = {
      {SimulatedHostMode::Reward, {"Reward"}},
      {SimulatedHostMode::Fail, {"fail"}},
      {SimulatedHostMode::Manual, {}},
      {SimulatedHostMode::None, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(simulatedHostModeName(c.mode));
    TestWorld w;
    Replies replies;
    replies.listen(w);
    install(w, mode(c.mode));
    w->time().timeScale = 0;  // the game stops its clock while the video plays
    w->service<HostService>().bridge().callVoid("ADShowReward", "Reward");
    // Sixty frames make the second, so 59 fall one short and the next one completes it. With the
    // time scale at 0, the delay has to count unscaled time.
    w.frames(59);
    EXPECT_TRUE(replies.texts.empty()) << "not before a full second";
    w.frames(1);
    EXPECT_EQ(replies.texts, c.afterASecond);
    w.seconds(5);
    EXPECT_EQ(replies.texts, c.afterASecond) << "each request is answered once";
  }
}

TEST(SimulatedHost, ManualModeWaitsForAnAnswerOldestFirst) {
  TestWorld w;
  Replies replies;
  replies.listen(w);
  SimulatedHost& host = install(w, mode(SimulatedHostMode::Manual));
  EXPECT_FALSE(host.answer(true)) << "nothing is pending yet";
  host.callVoid("ADShowReward", "Reward");
  host.callVoid("ADShowReward", "Reward");
  // Three seconds is well past the delay of the automatic modes, so two requests still pending
  // shows that no timer answers them.
  w.seconds(3);
  EXPECT_EQ(host.pendingAnswers(), 2u);
  EXPECT_TRUE(host.answer(false));
  EXPECT_TRUE(host.answer(true));
  EXPECT_FALSE(host.answer(true));
  // No frame runs between answer() and this check, so the replies are delivered at once; the false
  // given first comes out first, as "fail".
  EXPECT_EQ(replies.texts, (std::vector<std::string>{"fail", "Reward"}));
}

TEST(SimulatedHost, RecordsAndLogsEveryCallInEveryMode) {
  for (auto m : {SimulatedHostMode::Reward, SimulatedHostMode::None}) {
    SCOPED_TRACE(simulatedHostModeName(m));
    TestWorld w;
    SimulatedHost& host = install(w, mode(m));
    w.seconds(0.5);
    host.callVoid("ADShowBanner");
    host.callVoid("ADShowReward", "Reward");
    ASSERT_EQ(host.calls().size(), 2u);
    EXPECT_EQ(host.calls()[0].text(), "ADShowBanner()");
    EXPECT_FALSE(host.calls()[0].argument.has_value());
    EXPECT_EQ(host.calls()[1].argument, "Reward");
    EXPECT_NEAR(host.calls()[1].time, 0.5, 1e-9);
    EXPECT_TRUE(w.logged("Host call: ADShowBanner()"));
    EXPECT_TRUE(w.logged("Host call: ADShowReward(Reward)"));
  }
}

TEST(SimulatedHost, FieldsComeFromTheOptionsAndNothingWithoutAHost) {
  TestWorld w;
  SimulatedHost::Config config = mode(SimulatedHostMode::Reward);
  config.platformName = "OPPO";
  config.enableAd = false;
  // install takes the config by value, so the edit further down changes nothing in the host until
  // setConfig hands it over.
  SimulatedHost& host = install(w, config);
  EXPECT_EQ(host.staticString("platformName"), "OPPO");
  EXPECT_EQ(host.boolField("EnableAD"), false);
  // An unknown name gives nullopt, which a caller can tell from a field that exists and is false,
  // as EnableAD is here.
  EXPECT_EQ(host.staticString("somethingElse"), std::nullopt);
  EXPECT_EQ(host.boolField("somethingElse"), std::nullopt);
  config.mode = SimulatedHostMode::None;
  host.setConfig(config);
  EXPECT_EQ(host.staticString("platformName"), std::nullopt);
  EXPECT_EQ(host.boolField("EnableAD"), std::nullopt);
}

TEST(SimulatedHost, ShowsAnAdPanelOverEverythingWhileAVideoIsPending) {
  TestWorld w;
  Replies replies;
  SimulatedHost::Config config = mode(SimulatedHostMode::Reward);
  config.replyTarget = "Bridge";
  replies.listen(w, "Bridge");
  replies.texts.clear();
  SimulatedHost& host = install(w, config);
  EXPECT_EQ(host.adPanel(), nullptr);
  host.callVoid("ADShowReward", "Reward");
  // The pointer is kept past the end of the video: the host then reports no panel, while the
  // object itself must still be readable and inactive.
  GameObject* panel = host.adPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->persistent()) << "it stays over a scene change";
  EXPECT_EQ(w->find(std::string(SimulatedHost::kPanelName) + "/Label"), panel->child(1));
  w.seconds(1);
  EXPECT_EQ(replies.texts, (std::vector<std::string>{"Reward"})) << "the reply goes to the configured object";
  EXPECT_EQ(host.adPanel(), nullptr);
  EXPECT_FALSE(panel->activeSelf());
}

// A host whose every operation fails: the bridge keeps the game out of it.
class BrokenHost final : public HostBridge {
 public:
  int pumps = 0;

 protected:
  void doCall(std::string_view, const std::optional<std::string>&) override { throw std::runtime_error("JNI failure"); }
  // An int is not a std::exception, so the bridge holds this back only if it catches whatever is
  // thrown.
  std::optional<std::string> doStaticString(std::string_view) override { throw 42; }
  std::optional<bool> doBoolField(std::string_view) override { throw std::runtime_error("no field"); }
  // Counts before it throws, so the test can tell that the pump was reached in each frame even
  // though it failed.
  void doPump() override {
    ++pumps;
    throw std::runtime_error("pump failure");
  }
};

TEST(HostService, SwallowsEveryFailureOfTheInstalledBridgeAndPumpsItEachFrame) {
  TestWorld w;
  auto broken = std::make_unique<BrokenHost>();
  // Read before the move gives the pointer away; bridge() returns the base type, which has no
  // pumps counter.
  BrokenHost* raw = broken.get();
  w->service<HostService>().setBridge(std::move(broken));
  HostBridge& bridge = w->service<HostService>().bridge();
  EXPECT_NO_THROW(bridge.callVoid("ADShowBanner"));
  EXPECT_NO_THROW(bridge.callVoid("ADShowReward", "Reward"));
  EXPECT_EQ(bridge.staticString("platformName"), std::nullopt);
  EXPECT_EQ(bridge.boolField("EnableAD"), std::nullopt);
  w.frames(3);
  EXPECT_EQ(raw->pumps, 3);
  EXPECT_EQ(w->service<HostService>().simulated(), nullptr);
}

TEST(HostService, StartsAsARecordingHostWithoutAnActivity) {
  TestWorld w;
  SimulatedHost* host = w->service<HostService>().simulated();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->config().mode, SimulatedHostMode::None);
  host->callVoid("ADShowReward", "Reward");
  w.seconds(2);
  EXPECT_EQ(host->calls().size(), 1u);
  EXPECT_EQ(host->pendingAnswers(), 0u);
  EXPECT_EQ(host->adPanel(), nullptr);
}

TEST(SimulatedHost, APresentHostSaysOnceThatRealAdsMayBeAskedFor) {
  for (SimulatedHostMode m : {SimulatedHostMode::Reward, SimulatedHostMode::Fail, SimulatedHostMode::Manual,
                              SimulatedHostMode::None}) {
    SCOPED_TRACE(simulatedHostModeName(m));
    TestWorld w;
    install(w, mode(m));
    w.frames(2);  // nobody listens yet: the message waits
    int told = 0;
    GameObject* bridge = w.object("AdEmpty");
    w->service<HostMessages>().registerReceiver(*bridge, "SetAdTagToTrue", [&](const std::string&) { ++told; });
    w.frames(3);
    // Two frames pass without a receiver and three with one: the message is held over, and then
    // neither lost nor repeated.
    EXPECT_EQ(told, m == SimulatedHostMode::None ? 0 : 1);
  }
}

TEST(HostBridge, AVoidCallReportsWhetherItReachedTheHost) {
  TestWorld w;
  struct Case {
    const char* what;
    std::unique_ptr<HostBridge> bridge;
    // True means that the host took the call, not that an answer will follow: Manual counts as
    // delivered.
    bool delivered;
  };
  auto simulated = [&](SimulatedHostMode mode) {
    SimulatedHost::Config config;
    config.mode = mode;
    config.showAdPanel = false;
    return std::make_unique<SimulatedHost>(w.engine(), config);
  };
  // A Case owns a unique_ptr and can't be copied, so the list is a plain array filled in place and
  // walked by reference.
  Case cases[] = {
      {"reward", simulated(SimulatedHostMode::Reward), true},
      {"fail", simulated(SimulatedHostMode::Fail), true},
      {"manual", simulated(SimulatedHostMode::Manual), true},
      {"none", simulated(SimulatedHostMode::None), false},
      {"no bridge at all", std::make_unique<NullHostBridge>(), false},
      {"a failing bridge", std::make_unique<BrokenHost>(), false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.bridge->callVoid("ADShowReward", "Reward"), c.delivered) << c.what;
    EXPECT_EQ(c.bridge->callVoid("ADShowBanner"), c.delivered) << c.what;
  }
}

}  // namespace
}  // namespace kd::test

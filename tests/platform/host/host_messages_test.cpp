/*
 * Messages from the host are delivered by object name and method name to receivers that components
 * register when they are created. The stub records what arrives, and the tests compare these
 * records with the return value of deliver() and with the log. They also cover lookups that fail,
 * receivers whose owner is destroyed and a receiver that throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/component_registry.h"
#include "platform/host/host_messages.h"
#include "platform/log/log.h"
#include "support/test_world.h"

namespace kd::test {
namespace {

// Stands in for the ad bridge: two receivers, one with a text and one without.
class BridgeStub : public Component {
 public:
  std::vector<std::string> rewards;
  int tagCalls = 0;
  bool throwOnReward = false;
  // Registration happens in onCreated, so a stub can receive as soon as its active object has it.
  // receive() accepts a method that takes the text and one that takes nothing.
  void onCreated() override {
    auto& messages = engine().service<HostMessages>();
    messages.receive(*this, "ReceiveRewardFromAndroid", &BridgeStub::ReceiveRewardFromAndroid);
    messages.receive(*this, "SetAdTagToTrue", &BridgeStub::SetAdTagToTrue);
  }
  void ReceiveRewardFromAndroid(const std::string& result) {
    // The throw comes before the text is recorded, so a failing stub leaves rewards empty.
    if (throwOnReward) throw std::runtime_error("reward went wrong");
    rewards.push_back(result);
  }
  void SetAdTagToTrue() { ++tagCalls; }
};
KD_REGISTER_COMPONENT(BridgeStub, "HostMessagesTestBridgeStub");

TEST(HostMessages, DeliversByObjectNameToTheRegisteredMethod) {
  TestWorld w;
  auto* bridge = w.object("AdEmpty")->addComponent<BridgeStub>();
  auto& messages = w->service<HostMessages>();
  EXPECT_TRUE(messages.deliver("AdEmpty", "ReceiveRewardFromAndroid", "Reward"));
  // The receiver takes no argument, so the text is dropped and the call still counts as delivered.
  EXPECT_TRUE(messages.deliver("AdEmpty", "SetAdTagToTrue", "ignored"));
  EXPECT_EQ(bridge->rewards, (std::vector<std::string>{"Reward"}));
  EXPECT_EQ(bridge->tagCalls, 1);
}

TEST(HostMessages, ObjectNotFoundOrMethodUnknownIsAWarningAndNothingElse) {
  struct Case {
    const char* object;
    const char* method;
    const char* logged;
  };
  // The rows fail at different points: no object of that name, an object that has the receiver but
  // is inactive, and an active object with no receiver for the method.
  const Case cases[] = {
      {"NoSuchObject", "ReceiveRewardFromAndroid", "Host message ReceiveRewardFromAndroid for a missing object \"NoSuchObject\""},
      {"Hidden", "ReceiveRewardFromAndroid", "for a missing object \"Hidden\""},  // inactive objects are not found
      {"AdEmpty", "ShowChestPanel", "Host message ShowChestPanel has no receiver on \"AdEmpty\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object + std::string(".") + c.method);
    TestWorld w;
    auto* bridge = w.object("AdEmpty")->addComponent<BridgeStub>();
    GameObject* hidden = w.object("Hidden");
    hidden->addComponent<BridgeStub>();
    hidden->setActive(false);
    EXPECT_FALSE(w->service<HostMessages>().deliver(c.object, c.method, "Reward"));
    EXPECT_TRUE(w.logged(c.logged));
    EXPECT_TRUE(bridge->rewards.empty());
  }
}

TEST(HostMessages, ReceiversGoWithTheirComponentOrObject) {
  TestWorld w;
  GameObject* ad = w.object("AdEmpty");
  auto* bridge = ad->addComponent<BridgeStub>();
  int objectCalls = 0;
  auto& messages = w->service<HostMessages>();
  // This receiver belongs to the object itself, not to the bridge, so it must outlive the bridge
  // component and end only with the object.
  messages.registerReceiver(*ad, "Ping", [&](const std::string&) { ++objectCalls; });
  w->destroy(*bridge);
  // Destruction takes effect at the end of a frame, so the frame has to run before the receiver is
  // expected to be gone.
  w.frame();
  EXPECT_FALSE(messages.deliver("AdEmpty", "ReceiveRewardFromAndroid", "Reward"));
  EXPECT_TRUE(messages.deliver("AdEmpty", "Ping"));
  EXPECT_EQ(objectCalls, 1);
  ad->destroy();
  w.frame();
  w.object("AdEmpty");  // a new object of the same name has no receivers
  // Receivers are tied to the object they were registered on, not to its name; otherwise the old
  // lambda would run again and objectCalls would become 2.
  EXPECT_FALSE(messages.deliver("AdEmpty", "Ping"));
  EXPECT_EQ(objectCalls, 1);
}

TEST(HostMessages, AThrowingReceiverIsLoggedAndTheOthersStillRun) {
  TestWorld w;
  GameObject* ad = w.object("AdEmpty");
  ad->addComponent<BridgeStub>()->throwOnReward = true;
  auto* second = ad->addComponent<BridgeStub>();
  // Both stubs listen for the same method on one object. The first one throws, yet deliver()
  // returns true and the second still gets the text.
  EXPECT_TRUE(w->service<HostMessages>().deliver("AdEmpty", "ReceiveRewardFromAndroid", "Reward"));
  EXPECT_TRUE(w.logged("Error in host message ReceiveRewardFromAndroid of AdEmpty"));
  EXPECT_TRUE(w.logged("reward went wrong"));
  EXPECT_EQ(second->rewards, (std::vector<std::string>{"Reward"}));
}

}  // namespace
}  // namespace kd::test

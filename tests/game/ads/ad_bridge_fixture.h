#pragma once
// A world with the game's boot objects (the real ad bridge with its dialogs and loading panels)
// and a simulated host chosen per test: store name and how it answers rewarded videos.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ads/ad_empty.h"
#include "game/state/boot_objects_guard.h"
#include "platform/host/host_messages.h"
#include "platform/host/host_service.h"
#include "platform/host/simulated_host.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "support/test_world.h"

namespace ads_test {

using kd::test::TestWorld;

// A component that asks for rewards; counts what it was paid.
class RewardAsker : public kd::Component {
 public:
  int paid = 0;
  RewardAction Reward() {
    return RewardAction(*this, [this] { ++paid; });
  }
};

class AdBridgeTest : public ::testing::Test {
 protected:
  // Installs the host, then builds the boot objects (the bridge reads the store at creation).
  void start(kd::SimulatedHostMode mode, const std::string& platformName = "VIVO") {
    kd::SimulatedHost::Config config;
    config.mode = mode;
    config.platformName = platformName;
    config.showAdPanel = false;
    auto host = std::make_unique<kd::SimulatedHost>(w.engine(), config);
    host_ = host.get();
    w->service<kd::HostService>().setBridge(std::move(host));
    BootObjectsGuard::EnsureBootObjects(w.engine());
    w.frame();  // start: the log goes off; a present host says real ads may be asked for
    bridge = AdEmpty::Instance.get();
    ASSERT_NE(bridge, nullptr);
    asker = w.object("Asker")->addComponent<RewardAsker>();
    host_->clearCalls();
    w.clearLog();
  }

  kd::SimulatedHost& host() { return *host_; }
  std::vector<std::string> calls() {
    std::vector<std::string> out;
    for (auto& c : host_->calls()) out.push_back(c.text());
    host_->clearCalls();
    return out;
  }
  // Texts logged since the last clearLog, exactly.
  std::vector<std::string> logTexts() const {
    std::vector<std::string> out;
    for (size_t i = w.logMark(); i < kd::Log::size(); ++i)
      if (const kd::LogEntry* e = kd::Log::at(i)) out.push_back(e->text);
    return out;
  }
  bool loggedExactly(const std::string& text) const {
    auto all = logTexts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  float timeScale() { return w->time().timeScale; }
  kd::GameObject* dialogObject(const char* path) { return w->find(std::string("AdEmpty/CustomCanvas/Panel/") + path); }
  void press(const char* dialog, const char* button) {
    kd::GameObject* d = dialogObject(dialog);
    ASSERT_NE(d, nullptr) << dialog;
    kd::GameObject* b = d->find(button);
    ASSERT_NE(b, nullptr) << button;
    b->get<kd::Button>()->click();
  }

  TestWorld w;
  AdEmpty* bridge = nullptr;
  RewardAsker* asker = nullptr;

 private:
  kd::SimulatedHost* host_ = nullptr;
};

}  // namespace ads_test

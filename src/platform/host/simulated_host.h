#pragma once
// The host activity as the desktop build and the tests see it. It records every call (method,
// argument, unscaled time) and logs it as "Host call: METHOD(ARG)". How it answers a rewarded
// video ("ADShowReward") depends on the mode:
//   Reward  "Reward" after `answerDelay` seconds of unscaled time (the game sets the time scale
//           to 0 while it waits, so scaled time would never get there)
//   Fail    "fail" after the same delay
//   Manual  nothing until answer() is called (the script command `answer reward|fail`)
//   None    no host at all: every call fails (silently, as for a missing activity) and the
//           fields read as nothing
// The answer is delivered as the host message ReceiveRewardFromAndroid to the object named
// `replyTarget`. While an answer is pending a full-screen "ad" panel covers the game.
// A present host (every mode but None) also says once that real ads may be requested, as the
// activity does at start: SetAdTagToTrue to `replyTarget`, as soon as that object listens for it.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/host/host_bridge.h"

namespace kd {

enum class SimulatedHostMode { Reward, Fail, None, Manual };

// "reward", "fail", "none", "manual"; anything else gives nullopt.
std::optional<SimulatedHostMode> simulatedHostModeByName(std::string_view name);
const char* simulatedHostModeName(SimulatedHostMode mode);

struct HostCall {
  std::string method;
  std::optional<std::string> argument;
  double time = 0;  // unscaled seconds since the engine started
  // "ADShowReward(Reward)", "ADShowBanner()".
  std::string text() const;
};

class SimulatedHost final : public HostBridge {
 public:
  struct Config {
    SimulatedHostMode mode = SimulatedHostMode::None;
    std::string platformName = "VIVO";  // the static field "platformName"
    bool enableAd = true;               // the field "EnableAD"
    std::string replyTarget = "AdEmpty";  // the object the answers are addressed to
    double answerDelay = 1.0;             // unscaled seconds
    bool showAdPanel = true;
    bool announceAdTag = true;  // send SetAdTagToTrue once
  };

  static constexpr const char* kPanelName = "SimulatedAdPanel";

  explicit SimulatedHost(Engine& engine);
  SimulatedHost(Engine& engine, Config config);
  ~SimulatedHost() override;

  const Config& config() const { return config_; }
  void setConfig(Config config) { config_ = std::move(config); }

  const std::vector<HostCall>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  // Rewarded videos asked for and not answered yet.
  size_t pendingAnswers() const { return pending_.size(); }
  // Answers the oldest pending video now ("Reward" or "fail"), whatever the mode. False when
  // nothing is pending.
  bool answer(bool reward);

  // The ad panel while it is shown (nullptr otherwise).
  GameObject* adPanel() const;

 protected:
  void doCall(std::string_view method, const std::optional<std::string>& argument) override;
  std::optional<std::string> doStaticString(std::string_view field) override;
  std::optional<bool> doBoolField(std::string_view field) override;
  void doPump() override;

 private:
  struct Pending {
    double due = 0;
    bool automatic = true;
    std::string reply;
  };
  void reply(const std::string& text);
  void announceAdTag();
  void showPanel(bool on);

  Engine& engine_;
  Config config_;
  std::vector<HostCall> calls_;
  std::deque<Pending> pending_;
  Handle<GameObject> panel_;
  bool adTagAnnounced_ = false;
};

}  // namespace kd

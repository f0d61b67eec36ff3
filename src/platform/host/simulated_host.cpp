/*
 * Stands in for the Java activity: calls are recorded, and a rewarded video becomes a queue entry
 * that later turns into a host message. doCall adds entries at the back; doPump takes due ones
 * from the front, and answer() takes the front one at once, both ending in reply(). The panel
 * follows the queue: doCall shows it, and reply() hides it once nothing is pending.
 */
#include "platform/host/simulated_host.h"

#include <stdexcept>

#include "platform/host/host_messages.h"
#include "platform/log/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace kd {

std::optional<SimulatedHostMode> simulatedHostModeByName(std::string_view name) {
  if (name == "reward") return SimulatedHostMode::Reward;
  if (name == "fail") return SimulatedHostMode::Fail;
  if (name == "none") return SimulatedHostMode::None;
  if (name == "manual") return SimulatedHostMode::Manual;
  return std::nullopt;
}

const char* simulatedHostModeName(SimulatedHostMode mode) {
  switch (mode) {
    case SimulatedHostMode::Reward: return "reward";
    case SimulatedHostMode::Fail: return "fail";
    case SimulatedHostMode::None: return "none";
    case SimulatedHostMode::Manual: return "manual";
  }
  return "none";
}

std::string HostCall::text() const { return method + "(" + argument.value_or("") + ")"; }

SimulatedHost::SimulatedHost(Engine& engine) : SimulatedHost(engine, Config{}) {}
SimulatedHost::SimulatedHost(Engine& engine, Config config) : engine_(engine), config_(std::move(config)) {}

SimulatedHost::~SimulatedHost() = default;

// The call is logged and recorded before the mode is checked, so calls() also lists those that
// fail in None mode.
void SimulatedHost::doCall(std::string_view method, const std::optional<std::string>& argument) {
  HostCall call{std::string(method), argument, engine_.time().unscaledTime};
  Log::info("Host call: " + Log::excerpt(call.text()));
  calls_.push_back(std::move(call));
  if (config_.mode == SimulatedHostMode::None) throw std::runtime_error("no host activity");
  if (method != "ADShowReward") return;
  // Due time and reply text are fixed here, so a later setConfig leaves a pending video as it is:
  // asked for at 5.0 with a delay of 1.0, it stays due at 6.0.
  Pending p;
  p.due = engine_.time().unscaledTime + config_.answerDelay;
  p.automatic = config_.mode != SimulatedHostMode::Manual;
  p.reply = config_.mode == SimulatedHostMode::Reward ? "Reward" : "fail";
  pending_.push_back(std::move(p));
  showPanel(true);
}

std::optional<std::string> SimulatedHost::doStaticString(std::string_view field) {
  if (config_.mode == SimulatedHostMode::None) throw std::runtime_error("no host activity");
  if (field == "platformName") return config_.platformName;
  return std::nullopt;
}

std::optional<bool> SimulatedHost::doBoolField(std::string_view field) {
  if (config_.mode == SimulatedHostMode::None) throw std::runtime_error("no host activity");
  if (field == "EnableAD") return config_.enableAd;
  return std::nullopt;
}

void SimulatedHost::announceAdTag() {
  if (adTagAnnounced_ || !config_.announceAdTag || config_.mode == SimulatedHostMode::None) return;
  GameObject* target = engine_.findByName(config_.replyTarget);
  auto& messages = engine_.service<HostMessages>();
  // While the object or its receiver is absent the flag stays unset, so each later pump tries
  // again.
  if (!target || messages.receiverCount(*target, "SetAdTagToTrue") == 0) return;
  adTagAnnounced_ = true;
  Log::info("Host message: " + config_.replyTarget + ".SetAdTagToTrue()");
  messages.deliver(config_.replyTarget, "SetAdTagToTrue");
}

void SimulatedHost::doPump() {
  announceAdTag();
  // A small tolerance: sixty frames of 1/60 s add up to a hair under one second.
  const double now = engine_.time().unscaledTime + 1e-6;
  // Looks at the front entry alone, so answers keep the order of the requests; an entry waiting
  // for answer() also holds back those behind it.
  while (!pending_.empty() && pending_.front().automatic && pending_.front().due <= now) {
    // reply() tests whether the queue is empty, so the entry must be gone by then; its text is
    // copied first because pop_front destroys it.
    std::string text = pending_.front().reply;
    pending_.pop_front();
    reply(text);
  }
}

bool SimulatedHost::answer(bool reward) {
  if (pending_.empty()) return false;
  pending_.pop_front();
  reply(reward ? "Reward" : "fail");
  return true;
}

void SimulatedHost::reply(const std::string& text) {
  // With two videos pending, the first answer leaves the panel up and the second hides it. Hiding
  // before delivery lets a video asked for in response show the panel again.
  if (pending_.empty()) showPanel(false);
  Log::info("Host message: " + config_.replyTarget + ".ReceiveRewardFromAndroid(" + Log::excerpt(text) + ")");
  engine_.service<HostMessages>().deliver(config_.replyTarget, "ReceiveRewardFromAndroid", text);
}

GameObject* SimulatedHost::adPanel() const {
  GameObject* p = panel_.get();
  return p && p->activeSelf() ? p : nullptr;
}

void SimulatedHost::showPanel(bool on) {
  // Handled ahead of the showAdPanel check, so a panel already up can still be taken down after
  // that setting is switched off.
  if (!on) {
    if (GameObject* p = panel_.get()) p->setActive(false);
    return;
  }
  if (!config_.showAdPanel) return;
  // A panel built earlier is reused; a new one is built when the handle gives nothing.
  if (GameObject* p = panel_.get()) {
    p->setActive(true);
    return;
  }
  // A root canvas above everything the game draws; its shade takes every press meant for the game.
  GameObject* root = engine_.createObject(kPanelName);
  root->markPersistent();
  root->setHasRect(true);
  auto* canvas = root->addComponent<Canvas>();
  canvas->sortingOrder = 32000;
  auto stretch = [](GameObject& o) {
    o.setHasRect(true);
    o.rect().anchorMin = {0, 0};
    o.rect().anchorMax = {1, 1};
    o.rect().setOffsetMin({0, 0});
    o.rect().setOffsetMax({0, 0});
  };
  GameObject* shade = engine_.createObject("Shade", root);
  stretch(*shade);
  auto* image = shade->addComponent<Image>();
  image->color = {0.06f, 0.06f, 0.09f, 0.94f};
  GameObject* label = engine_.createObject("Label", root);
  stretch(*label);
  auto* text = label->addComponent<Text>();
  text->text = "Ad playing\u2026";
  text->fontSize = 48;
  text->color = {1, 1, 1, 1};
  panel_ = root;
}

}  // namespace kd

/*
 * Every showing of a chest panel ends in Show(), whether a UI action, a host message or the game
 * start asked for it. The callers ask Refused() first; Show() itself checks no rule, but picks the
 * panel and records what the rules read later: the stored shown mark and the cool-down timer.
 * Hiding works on currentChestPanel, the panel picked last, either after a delay from the host or
 * at once when that delay can't be read.
 */
#include "game/ads/ad_module_manager.h"

#include "platform/camera/camera.h"
#include "platform/clock/culture.h"
#include "platform/host/host_messages.h"
#include "platform/host/host_service.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui_actions.h"

namespace ZELK::AdModule {

KD_REGISTER_COMPONENT(AdModuleManager, "AdModuleManager");

// The lambda picks the overload without a delay; the action's text argument is ignored.
static const bool kChestActions = kd::UiActions::add<AdModuleManager>(
    "ShowChestPanel", std::function<void(AdModuleManager&, const std::string&)>([](AdModuleManager& m, const std::string&) {
      m.ShowChestPanel();
    }));

kd::Handle<AdModuleManager> AdModuleManager::instance;

namespace {
const char* boolText(bool value) { return value ? "True" : "False"; }
}  // namespace

void AdModuleManager::declareFields(kd::FieldList<AdModuleManager>& f) {
  f.setting("showChestOnGameStart", &AdModuleManager::showChestOnGameStart)
      .setting("showChestOnlyOnce", &AdModuleManager::showChestOnlyOnce)
      .setting("showChestHaveCD", &AdModuleManager::showChestHaveCD)
      .setting("showChestCD", &AdModuleManager::showChestCD)
      .setting("activeByEnableAD", &AdModuleManager::activeByEnableAD)
      .state("EnableAD", &AdModuleManager::EnableAD)
      .setting("chestPanel_H", &AdModuleManager::chestPanel_H)
      .setting("chestPanel_V", &AdModuleManager::chestPanel_V)
      .state("currentChestPanel", &AdModuleManager::currentChestPanel)
      .setting("debugAdTag", &AdModuleManager::debugAdTag)
      .setting("debugScreenOrientation", &AdModuleManager::debugScreenOrientation)
      .state("chestCDTimer", &AdModuleManager::chestCDTimer);
}

// Relies on addComponent running onCreated before it returns, because onCreated is what sets
// instance.
AdModuleManager* AdModuleManager::Instance() {
  if (!instance) {
    kd::GameObject* holder = kd::engine().createObject("AdModuleManager");
    holder->addComponent<AdModuleManager>();
  }
  return instance.get();
}

void AdModuleManager::onCreated() {
  // A second copy removes only its component, not the object it sits on, and returns before
  // registering, so host messages keep reaching the first one.
  if (instance && instance.get() != this) {
    engine().destroy(*this);
    return;
  }
  instance = this;
  gameObject().markPersistent();
  auto& messages = engine().service<kd::HostMessages>();
  messages.receive(*this, "SetEnableAD", &AdModuleManager::SetEnableAD);
  messages.receive(*this, "HideChestPanel", &AdModuleManager::HideChestPanel);
  // The lambda is needed because ShowChestPanel is overloaded. It holds a handle, so a message
  // that arrives after the manager is gone does nothing.
  messages.registerReceiver(*this, "ShowChestPanel", [self = kd::Handle<AdModuleManager>(this)](const std::string&) {
    if (auto* m = self.get()) m->ShowChestPanel();
  });
}

void AdModuleManager::onStart() {
  // Without an answer from the host, EnableAD keeps the value it had, true by default.
  if (auto value = engine().service<kd::HostService>().bridge().boolField("EnableAD")) {
    EnableAD = *value;
    kd::Log::info(std::string("获取 EnableAD:") + boolText(EnableAD));
  } else {
    kd::Log::error("获取 EnableAD 失败: the host gave no \"EnableAD\"");
  }
  kd::Log::info(std::string("EnableAD : ") + boolText(EnableAD));
  // The rules are checked after the start delay, so a SetEnableAD that arrives during those three
  // seconds still counts.
  if (showChestOnGameStart) startSequence("ShowOnGameStart", ShowOnGameStart());
}

void AdModuleManager::onPhysicsStep() {
  // The timer may end slightly below zero, which Refused() treats as run out.
  if (chestCDTimer > 0) chestCDTimer -= engine().time().deltaTime;
}

void AdModuleManager::SetEnableAD(const std::string& value) {
  std::string lower;
  // Folds ASCII capitals, so "True" and "TRUE" enable ads; any other text, such as "1" or an empty
  // string, disables them.
  for (char c : value) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  EnableAD = lower == "true";
}

// Each rule counts only while its setting is on, so with the default settings nothing is refused.
// A shown mark that was never stored reads as 0, not shown.
bool AdModuleManager::Refused() const {
  if (activeByEnableAD && !EnableAD) return true;
  if (showChestOnlyOnce && engine().settings().getInt(kShownKey, 0) == 1) return true;
  if (showChestHaveCD && chestCDTimer > 0) return true;
  return false;
}

ScreenOrientation AdModuleManager::CurrentScreenOrientation() const {
  const auto& camera = engine().service<kd::Camera>();
  return camera.screenHeight() >= camera.screenWidth() ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

// Also stores the choice, because HideChestPanel and HideLater act on currentChestPanel. Null when
// no panel is assigned for this orientation.
ChestPanel* AdModuleManager::PickPanel() {
  currentChestPanel = CurrentScreenOrientation() == ScreenOrientation::Portrait ? chestPanel_V : chestPanel_H;
  return currentChestPanel.get();
}

void AdModuleManager::ShowChestPanel() {
  if (Refused()) return;
  Show();
}

void AdModuleManager::ShowChestPanel(float delayTime) {
  if (Refused()) return;
  // The rules were checked at the call; ShowLater does not ask them again after the wait.
  startSequence(ShowLater(delayTime));
}

// The start's chest goes through the refusal when it is due, so a chest shown once stays away.
kd::Sequence AdModuleManager::ShowOnGameStart() {
  co_await kd::wait::seconds(kGameStartDelay);
  ShowChestPanel();
}

kd::Sequence AdModuleManager::ShowLater(double seconds) {
  co_await kd::wait::seconds(seconds);
  Show();
}

void AdModuleManager::Show() {
  ChestPanel* panel = PickPanel();
  // Leaves before anything is recorded, so a missing panel neither uses up the single showing nor
  // starts the cool-down.
  if (!panel) {
    kd::Log::error("AdModuleManager on " + gameObject().path() + ": no chest panel for this orientation");
    return;
  }
  panel->gameObject().setActive(true);
  if (showChestOnlyOnce) {
    engine().settings().setInt(kShownKey, 1);
    engine().settings().flush();
  }
  // Counts from the showing, not from the hiding, and restarts at the full showChestCD rather than
  // adding to what is left.
  if (showChestHaveCD) chestCDTimer = showChestCD;
}

std::optional<double> AdModuleManager::ParseHideSeconds(const std::string& para) {
  // The host writes plain decimal numbers; the device's culture must not change how they read.
  auto seconds = kd::Culture::defaultCulture().parseNumber(para);
  // Both ends are allowed: "0" and "3600" pass, "-1" and "3601" do not.
  if (!seconds || *seconds < 0 || *seconds > kLongestHide) return std::nullopt;
  return seconds;
}

void AdModuleManager::HideChestPanel(const std::string& para) {
  if (!currentChestPanel) {
    kd::Log::warning("AdModuleManager: HideChestPanel(\"" + kd::Log::excerpt(para) + "\") without a chest panel");
    return;
  }
  auto seconds = ParseHideSeconds(para);
  if (!seconds) {
    kd::Log::error("AdModuleManager: HideChestPanel(\"" + kd::Log::excerpt(para) + "\") is not a number of seconds from 0 to 3600; hiding now");
    // An unreadable delay hides the panel now rather than leaving it open over the game.
    currentChestPanel->gameObject().setActive(false);
    return;
  }
  startSequence(HideLater(*seconds));
}

kd::Sequence AdModuleManager::HideLater(double seconds) {
  co_await kd::wait::seconds(seconds);
  // Checked again because the panel may have been destroyed during the wait.
  if (currentChestPanel) currentChestPanel->gameObject().setActive(false);
}

void AdModuleManager::AddChestPanelReward(std::function<void()> action, const std::string& rewardText) {
  // The reward goes only to the panel that fits the screen now and replaces what that panel held.
  // ChestPanel runs the action when its chest opens.
  if (ChestPanel* panel = PickPanel()) {
    panel->videoRewardAction = std::move(action);
    panel->rewardString = rewardText;
  }
}

}  // namespace ZELK::AdModule

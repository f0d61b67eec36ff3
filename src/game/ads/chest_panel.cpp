/*
 * Runs one showing of a reward chest, from the first tap to the reward tip. Taps and the end of a
 * video move only fillAmountTarget; the physics step eases the bar towards it, and the bar's real
 * fill then sets the animation speed, asks for the video and opens the chest. onEnabled resets
 * this state, so a panel that was closed starts over when it is activated again.
 */
#include "game/ads/chest_panel.h"

#include <algorithm>

#include "game/ads/ad_empty.h"
#include "game/ads/ad_module_manager.h"
#include "platform/log/log.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_actions.h"

namespace ZELK::AdModule {

KD_REGISTER_COMPONENT(ChestPanel, "ChestPanel");

// A close button beside the open button: a child who does not want the chest can always leave.
static const bool kChestPanelActions = kd::UiActions::add<ChestPanel>("ClosePanel", &ChestPanel::ClosePanel);

namespace {

constexpr float kTapStep = 0.025f;
constexpr float kPauseBeforeSinking = 0.3f;
constexpr float kSinkPerSecond = 0.01f;
constexpr float kVideoAt = 0.25f;
// Below 1 because the bar closes only part of the gap each step, and the target itself may be
// sinking.
constexpr float kOpenAt = 0.99f;

// The ad bridge's side of a chest video.
bool bridgeAdTag() { return AdEmpty::Instance && AdEmpty::Instance->AdTag; }
void registerVideoEnd(ChestPanel& panel) {
  if (!AdEmpty::Instance) return;
  // A handle, so a video that ends after the panel is destroyed changes nothing.
  kd::Handle<ChestPanel> self(&panel);
  AdEmpty::Instance->RewardVideoEndCallback.Add(panel, [self] {
    if (auto* p = self.get()) p->SetFillAmountTarget();
  });
}
void unregisterVideoEnd(ChestPanel& panel) {
  if (AdEmpty::Instance) AdEmpty::Instance->RewardVideoEndCallback.RemoveAll(panel);
}
void requestChestVideo() {
  if (AdEmpty::Instance) AdEmpty::Instance->ADShowReward("宝箱激励");
}

}  // namespace

void ChestPanel::declareFields(kd::FieldList<ChestPanel>& f) {
  f.setting("chestAnim", &ChestPanel::chestAnim)
      .setting("openChestButton", &ChestPanel::openChestButton)
      .setting("okButton", &ChestPanel::okButton)
      .setting("progressBar", &ChestPanel::progressBar)
      .setting("TipRewardPanel", &ChestPanel::TipRewardPanel)
      .state("fillAmountTarget", &ChestPanel::fillAmountTarget)
      .state("hitTimer", &ChestPanel::hitTimer)
      .state("chestIsOpen", &ChestPanel::chestIsOpen)
      .state("rewardVideoPlayed", &ChestPanel::rewardVideoPlayed)
      .state("adTag", &ChestPanel::adTag)
      .state("rewardString", &ChestPanel::rewardString);
}

// Each limit belongs to the faster side: a fill of exactly 0.25 gives 1.5.
float ChestPanel::ChestSpeedFor(float fill) {
  if (fill < 0.25f) return 1.0f;
  if (fill < 0.5f) return 1.5f;
  if (fill < 0.75f) return 2.0f;
  return 2.5f;
}

void ChestPanel::onEnabled() {
  kd::Handle<ChestPanel> self(this);
  if (openChestButton) {
    // This runs at every activation; without removing the old listener, one tap would count
    // several times.
    openChestButton->removeListener(openListener_);
    openListener_ = openChestButton->addListener([self] {
      if (auto* p = self.get()) p->OpenChest();
    });
  }
  if (okButton) {
    okButton->removeListener(okListener_);
    okListener_ = okButton->addListener([self] {
      if (auto* p = self.get()) p->ClosePanel();
    });
  }
  // The reward action and text are not reset, so a reward handed over before the panel is
  // activated survives.
  if (progressBar) progressBar->fillAmount = 0;
  chestIsOpen = false;
  rewardVideoPlayed = false;
  fillAmountTarget = 0;
  hitTimer = 0;
  // Read once a showing; a later change of the bridge's AdTag counts from the next activation.
  adTag = bridgeAdTag();
}

void ChestPanel::OpenChest() {
  hitTimer = 0;
  fillAmountTarget = std::min(1.0f, fillAmountTarget + kTapStep);
}

void ChestPanel::SetFillAmountTarget() { fillAmountTarget = 1; }

void ChestPanel::ClosePanel() {
  if (TipRewardPanel) TipRewardPanel->setActive(false);
  // ShowTip hides the window's X, so it is brought back here for the next showing.
  showWindowClose(true);
  gameObject().setActive(false);
}

void ChestPanel::showWindowClose(bool on) {
  // The reward card lies over the chest window: the window's own X would peek out at its corner
  // beside the card's OK button.
  if (kd::GameObject* close = gameObject().findInSubtree("CloseButton")) close->setActive(on);
}

void ChestPanel::onPhysicsStep() {
  const float t = engine().time().deltaTime;
  // With a step of 0.02 s the bar covers a fifth of the gap: from 0 towards 0.5 it goes to 0.1,
  // then 0.18. The cap at 1 stops a step longer than 0.1 s from overshooting.
  if (progressBar) progressBar->fillAmount += (fillAmountTarget - progressBar->fillAmount) * std::min(1.0f, 10 * t);
  // Without a progress bar this is 0, so neither the video nor the opening is reached.
  const float f = fill();
  if (chestAnim) chestAnim->setSpeed(ChestSpeedFor(f));

  hitTimer += t;
  if (hitTimer > kPauseBeforeSinking && !chestIsOpen) fillAmountTarget = std::max(0.0f, fillAmountTarget - kSinkPerSecond * t);

  if (f >= kVideoAt && !rewardVideoPlayed && adTag) {
    // This block can run on many steps of one showing; removing first keeps a single registration.
    unregisterVideoEnd(*this);
    registerVideoEnd(*this);
    AdModuleManager* manager = AdModuleManager::Instance();
    if (manager && manager->EnableAD) {
      requestChestVideo();
      // Set only after a request, so while ads are disabled the next step tries again.
      rewardVideoPlayed = true;
    } else {
      kd::Log::info(std::string("未启用广告 EnableAD:") + (manager && manager->EnableAD ? "True" : "False"));
    }
  }

  if (f >= kOpenAt && !chestIsOpen) {
    // Set first: it keeps this block from running twice and stops the target from sinking.
    chestIsOpen = true;
    if (chestAnim && chestAnim->hasState("ChestOpen")) chestAnim->play("ChestOpen");
    if (videoRewardAction) videoRewardAction();
    startSequence("ShowTip", ShowTip());
  }
}

kd::Sequence ChestPanel::ShowTip() {
  co_await kd::wait::seconds(0.5);
  // Checked after the wait, since the tip may be gone by then. An empty rewardString leaves the
  // tip's own text in place.
  if (!TipRewardPanel) co_return;
  showWindowClose(false);
  TipRewardPanel->setActive(true);
  if (!rewardString.empty())
    if (auto* text = TipRewardPanel->findInSubtree("RewardText"))
      if (auto* t = text->get<kd::Text>()) t->text = rewardString;
}

void ChestPanel::onDestroyed() { unregisterVideoEnd(*this); }

}  // namespace ZELK::AdModule

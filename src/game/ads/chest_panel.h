#pragma once
// One reward chest panel (portrait or landscape): an animated chest, a progress bar and an open
// button. Each tap pushes the bar's target up by 0.025; once tapping pauses for 0.3 s the target
// sinks by 0.01 a second. Past a quarter a rewarded video is asked for (once a showing); when the
// video ends, whatever its outcome, the bar fills, and at 0.99 the chest opens and the tip with
// the reward text shows. The OK button closes the panel.
#include <functional>
#include <string>

#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace ZELK::AdModule {

class ChestPanel : public kd::Component {
 public:
  kd::Handle<kd::Animator> chestAnim;
  kd::Handle<kd::Button> openChestButton;
  kd::Handle<kd::Button> okButton;
  kd::Handle<kd::Image> progressBar;
  kd::Handle<kd::GameObject> TipRewardPanel;

  float fillAmountTarget = 0;
  float hitTimer = 0;
  bool chestIsOpen = false;
  bool rewardVideoPlayed = false;
  bool adTag = false;
  std::function<void()> videoRewardAction;
  std::string rewardString;

  void OpenChest();
  void SetFillAmountTarget();
  void ClosePanel();

  // The chest animation's speed for a fill.
  static float ChestSpeedFor(float fill);

  static void declareFields(kd::FieldList<ChestPanel>& f);
  void onEnabled() override;
  void onPhysicsStep() override;
  void onDestroyed() override;

 private:
  void showWindowClose(bool on);
  kd::Sequence ShowTip();
  float fill() const { return progressBar ? progressBar->fillAmount : 0.0f; }
  int openListener_ = 0;
  int okListener_ = 0;
};

}  // namespace ZELK::AdModule

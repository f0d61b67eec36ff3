/*
 * Asks the shared ad bridge for a rewarded video; the count rises in the callback handed over, not
 * in the request itself.
 */
#include "support/demo/demo_reward.h"

#include "game/ads/ad_empty.h"
#include "platform/log/log.h"
#include "platform/ui/ui_actions.h"

namespace kd::app {

KD_REGISTER_COMPONENT(DemoReward, "DemoReward");
static const bool kDemoAskForVideo = UiActions::add<DemoReward>("AskForVideo", &DemoReward::AskForVideo);

void DemoReward::declareFields(FieldList<DemoReward>& f) { f.state("rewardsPaid", &DemoReward::rewardsPaid); }

void DemoReward::AskForVideo(const std::string& dialog) {
  AdEmpty* bridge = AdEmpty::Instance.get();
  // Without a bridge the request is logged and dropped, and nothing is paid.
  if (!bridge) {
    kd::Log::error(gameObject().path() + ": no ad bridge to ask for a video");
    return;
  }
  bridge->ShowRewardPanel(dialog, RewardAction(*this, [this] {
                            ++rewardsPaid;
                            kd::Log::info("Demo reward paid");
                          }));
}

}  // namespace kd::app

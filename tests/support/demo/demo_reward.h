#pragma once
// Demo scene: a button that asks the ad bridge for a rewarded video. "DemoReward.AskForVideo"
// shows the reward dialog with its argument as the text (an empty argument skips the dialog);
// a watched video adds 1 to `rewardsPaid` and writes "Demo reward paid".
#include <string>

#include "platform/core/engine.h"

namespace kd::app {

class DemoReward : public Component {
 public:
  int rewardsPaid = 0;

  void AskForVideo(const std::string& dialog);

  static void declareFields(FieldList<DemoReward>& f);
};

}  // namespace kd::app

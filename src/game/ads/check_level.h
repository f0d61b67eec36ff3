#pragma once
// Tells the log when the patient of the level is fully treated ("全部完成"). It says so once each
// time the level's allItemsDone turns on, not every frame it stays on: a line a frame would drown
// every other line of the log (and push them out of the kept log) while the child looks at the
// healed patient.
#include "platform/core/engine.h"

class CheckLevel : public kd::Component {
 public:
  void onFrame() override;

 private:
  bool told_ = false;
};

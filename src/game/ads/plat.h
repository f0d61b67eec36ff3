#pragma once
// An object only the OPPO store build shows (the health-play notice of the loading curtain): on
// every other store build it switches itself off at start.
#include "platform/core/engine.h"

class plat : public kd::Component {
 public:
  void onStart() override;
};

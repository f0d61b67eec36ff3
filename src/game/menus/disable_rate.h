#pragma once
// Switches its own object off whenever it is enabled (a rating prompt left on in a scene).
#include "platform/core/engine.h"

class DisableRate : public kd::Component {
 public:
  void onEnabled() override;
};

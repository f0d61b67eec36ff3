#pragma once
// The loading curtain's picture as the store build wants it: black (hidden) on an MI build,
// white (shown as drawn) on the others. Set once, when the curtain is made.
#include "platform/core/engine.h"

class HideLoadingImage : public kd::Component {
 public:
  void onCreated() override;
};

#pragma once
// The machine's local time.
#include "platform/clock/clock.h"

namespace kd {

class SystemClock final : public Clock {
 public:
  DateTime now() const override;
};

}  // namespace kd

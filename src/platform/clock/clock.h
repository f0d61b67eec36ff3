#pragma once
// Where the game reads the local date and time. The real game uses SystemClock; headless runs
// and tests use FixedClock so the same date gives the same play.
#include "platform/clock/date_time.h"

namespace kd {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() const = 0;
};

}  // namespace kd

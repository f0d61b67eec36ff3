#pragma once
// A clock that starts at a given time and only moves when told. The engine advances it with the
// simulated frame time, so a headless run started with a fixed date plays the same every time.
#include <cstdint>

#include "platform/clock/clock.h"

namespace kd {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(const DateTime& start = DateTime{});

  DateTime now() const override;
  // Moves the clock by `seconds` (fractions are kept until they add up to whole seconds; a
  // negative value moves it back). Non-finite values are ignored.
  void advance(double seconds);
  // Jumps to `t` and drops any kept fraction of a second.
  void set(const DateTime& t);

 private:
  DateTime start_;
  std::int64_t wholeSeconds_ = 0;
  double fraction_ = 0.0;  // in [0, 1)
};

}  // namespace kd

#include "platform/clock/fixed_clock.h"

#include <algorithm>
#include <cmath>

namespace kd {

FixedClock::FixedClock(const DateTime& start) : start_(start) {}

DateTime FixedClock::now() const { return start_.addSeconds(wholeSeconds_); }

void FixedClock::advance(double seconds) {
  if (!std::isfinite(seconds)) return;
  const double whole = std::floor(seconds);
  wholeSeconds_ += static_cast<std::int64_t>(whole);
  fraction_ += seconds - whole;
  // Frame times like 1/60 s do not add up exactly in binary; a hair below a whole second counts
  // as the whole second, so sixty frames at 60 fps are one second.
  constexpr double kSlack = 1e-9;
  const double carry = std::floor(fraction_ + kSlack);
  if (carry >= 1.0) {
    wholeSeconds_ += static_cast<std::int64_t>(carry);
    fraction_ = std::max(0.0, fraction_ - carry);
  }
}

void FixedClock::set(const DateTime& t) {
  start_ = t;
  wholeSeconds_ = 0;
  fraction_ = 0.0;
}

}  // namespace kd

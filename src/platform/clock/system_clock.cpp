/*
 * Reads the machine's time afresh at each call, in local calendar fields.
 */
#include "platform/clock/system_clock.h"

#include <ctime>

namespace kd {

DateTime SystemClock::now() const { return DateTime::fromLocal(std::time(nullptr)); }

}  // namespace kd

/*
 * Prepares the process once: SDL's dummy drivers, unless the environment already names others, and
 * no log echo.
 */
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/log/log.h"

namespace kd::fuzz {

void prepareProcess() {
  static const bool prepared = [] {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    Log::setEcho(false);
    return true;
  }();
  (void)prepared;
}

}  // namespace kd::fuzz

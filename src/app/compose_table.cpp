/*
 * Points the compose table lookup at an empty file on desktop Unix.
 */
#include "app/compose_table.h"

#include <cstdlib>

namespace kd::app {

void skipComposeTable() {
#if defined(__unix__) && !defined(__ANDROID__)
  // The 0 keeps a value already set.
  setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
}

}  // namespace kd::app

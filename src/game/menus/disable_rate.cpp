/*
 * Switches the object off from inside its own enable callback, so every later attempt to enable it
 * ends the same way.
 */
#include "game/menus/disable_rate.h"

#include "platform/log/log.h"

KD_REGISTER_COMPONENT(DisableRate, "DisableRate");

void DisableRate::onEnabled() {
  kd::Log::info("关闭Rate");
  gameObject().setActive(false);
}

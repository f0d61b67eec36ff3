/*
 * Compares the current platform once at start and deactivates the object unless it matches.
 */
#include "game/ads/plat.h"

#include "game/ads/ad_empty.h"
#include "platform/log/log.h"

KD_REGISTER_COMPONENT(plat, "plat");

void plat::onStart() {
  if (AdEmpty::CurrentPlatform() == AdEmpty::platformName::OPPO) return;
  gameObject().setActive(false);
  kd::Log::info("成功设置");
}

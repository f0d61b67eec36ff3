/*
 * Looks the bridge up through AdEmpty::Instance on each call and keeps no pointer, so one created
 * or destroyed between calls is handled.
 */
#include "game/menus/ad_calls.h"

#include "game/ads/ad_empty.h"

namespace menu_ads {

void ShowNative(bool show) {
  if (AdEmpty* bridge = AdEmpty::Instance.get()) bridge->ADShowNative(show);
}

void ShowChaPing() {
  if (AdEmpty* bridge = AdEmpty::Instance.get()) bridge->ADShowChaPing();
}

void OpenAD() {
  if (AdEmpty* bridge = AdEmpty::Instance.get()) bridge->OpenAD();
}

void CloseAD() {
  if (AdEmpty* bridge = AdEmpty::Instance.get()) bridge->CloseAD();
}

}  // namespace menu_ads

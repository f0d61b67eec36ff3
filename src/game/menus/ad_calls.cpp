#include "game/menus/ad_calls.h"

namespace menu_ads {

void ShowNative(bool) {}
void ShowChaPing() {}
void OpenAD() {}
void CloseAD() {}

}  // namespace menu_ads

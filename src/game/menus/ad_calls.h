#pragma once
// The menus' calls into the ad bridge. Each goes to the bridge when it is alive and is skipped
// otherwise (a scene or a test without the boot objects), so the menus never depend on ads.
namespace menu_ads {

void ShowNative(bool show);
void ShowChaPing();
void OpenAD();
void CloseAD();

}  // namespace menu_ads

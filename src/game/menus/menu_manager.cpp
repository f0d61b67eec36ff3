#include "game/menus/menu_manager.h"

KD_REGISTER_COMPONENT(MenuManager, "MenuManager");

bool MenuManager::ShowPopUpMenu(kd::GameObject& popup) {
  popup.setActive(true);
  return true;
}

void MenuManager::ClosePopUpMenu(kd::GameObject& popup) { popup.setActive(false); }

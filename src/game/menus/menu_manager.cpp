#include "game/menus/menu_manager.h"

KD_REGISTER_COMPONENT(MenuManager, "MenuManager");

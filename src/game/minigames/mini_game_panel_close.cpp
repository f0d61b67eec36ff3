/*
 * Closes a mini-game panel and hands the tool row back: the panel goes first, through the menu
 * manager or hidden directly, then the opening tool's buttons return, its hint goes and the items
 * may move.
 */
#include "game/minigames/mini_game_panel_close.h"

#include "game/level/level_manager.h"
#include "game/menus/menu_manager.h"
#include "game/tools/tool_targets.h"
#include "platform/log/log.h"
#include "platform/ui/ui_actions.h"

KD_REGISTER_COMPONENT(MiniGamePanelClose, "MiniGamePanelClose");

static const bool kClosePanelAction = kd::UiActions::add<MiniGamePanelClose>("ClosePanel", &MiniGamePanelClose::ClosePanel);

void MiniGamePanelClose::ClosePanel() {
  kd::GameObject& closing = panel ? *panel : gameObject();
  LevelManager* level = LevelManager::levelManager.get();
  MenuManager* menus = level ? level->menuManager.get() : nullptr;
  if (menus) {
    menus->ClosePopUpMenu(&closing);
  } else {
    // Without a menu manager the panel still goes away: the child must never be shut in.
    kd::Log::error(describe() + ": no level menu manager to close the panel with; it is hidden directly");
    closing.setActive(false);
  }
  HoldItemOverItem* tool = openingTool.get();
  // The panel is already closed at this point, so a missing openingTool costs the tool row but
  // does not keep the panel open.
  if (!tool) {
    kd::Log::error(describe() + ": openingTool is not set; the tool row cannot be given back");
    return;
  }
  tool_targets::setActive(tool->buttonsHolder, true);
  tool_targets::setActive(tool->tutorialObjectHolder, false);
  tool->EnableMovementForAllItems();
}

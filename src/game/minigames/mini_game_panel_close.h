#pragma once
// The close button of every mini-game panel. Closing a panel early must not leave the tool row
// frozen: the panel is closed through the level's menu manager, then the tool that opened it shows
// the level's buttons again instead of its hint, and every tool may move again. A spot whose game
// was left unfinished stays untreated, so the tool can be used on it again.
//
// Wired to the panel's close button as "MiniGamePanelClose.ClosePanel".
#include "game/tools/hold_item_over_item.h"
#include "platform/core/engine.h"

class MiniGamePanelClose : public kd::Component {
 public:
  // The tool that opens this panel.
  kd::Handle<HoldItemOverItem> openingTool;
  // The panel to close; empty: this component's own object.
  kd::Handle<kd::GameObject> panel;

  void ClosePanel();

  static void declareFields(kd::FieldList<MiniGamePanelClose>& f) {
    f.setting("openingTool", &MiniGamePanelClose::openingTool).setting("panel", &MiniGamePanelClose::panel);
  }
};

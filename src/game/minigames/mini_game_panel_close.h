#pragma once
// The close button of every mini-game panel. Closing a panel early must not leave the tool row
// frozen: the panel is closed through the level's menu manager, then the tool that opened it shows
// the level's buttons again instead of its hint, and every tool may move again. A spot whose game
// was left unfinished stays untreated, so the tool can be used on it again.
//
// A won game closes its panel by itself: once the panel's won sign (the pulsing star over the close
// button) comes up, the panel stays for the success animation and then closes as if the close
// button were tapped, so a child need not find the small button.
//
// Wired to the panel's close button as "MiniGamePanelClose.ClosePanel".
//
// A panel belongs to the patient whose tool opens it: when the level leaves that tool unbuilt
// (another patient is treated), the panel is not built either.
#include "game/tools/hold_item_over_item.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_plan.h"

#include <string>

class MiniGamePanelClose : public kd::Component {
 public:
  // The tool that opens this panel.
  kd::Handle<HoldItemOverItem> openingTool;
  // The panel to close; empty: this component's own object.
  kd::Handle<kd::GameObject> panel;
  // Shown by the game when it is won; empty: the panel waits for its close button.
  kd::Handle<kd::GameObject> wonSign;

  void ClosePanel();

  static void PlanSceneBuild(const kd::Engine& engine, kd::ScenePlan& plan, const std::string& objectPath);

  static void declareFields(kd::FieldList<MiniGamePanelClose>& f) {
    f.setting("openingTool", &MiniGamePanelClose::openingTool)
        .setting("panel", &MiniGamePanelClose::panel)
        .setting("wonSign", &MiniGamePanelClose::wonSign);
  }

  void onEnabled() override;

 private:
  kd::GameObject& closing() { return panel ? *panel : gameObject(); }
  bool panelOpen();
  kd::Sequence CloseWhenWon(unsigned watch);
  unsigned watch_ = 0;  // one watch per showing of the panel
};

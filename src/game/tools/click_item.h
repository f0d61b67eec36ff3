#pragma once
// A tool that first opens its mini-game when tapped (the potion bottle opens the potion game),
// and once the mini-game is completed shows its real look and works as a hold-over tool.
//
// Until then only the hold-over component is off; the tool's drag component stays on so the tap
// reaches it. The tap opens the panel and turns the drag component off; a panel closed without
// the mini-game completed gives the tap back.
#include "platform/core/engine.h"

class ClickItem : public kd::Component {
 public:
  kd::Handle<kd::GameObject> actualItemGraphics;
  kd::Handle<kd::GameObject> miniGameNotPlayedGraphics;
  bool miniGameCompleted = false;
  kd::Handle<kd::GameObject> miniGamePanel;

  // The mini-game is done: real look, drag and hold-over components on, this component off.
  void SwapGraphicsWhenMiniGameIsCompleted();

  static void declareFields(kd::FieldList<ClickItem>& f);

  void onStart() override;
  void onPointerDown(const kd::PointerEvent& event) override;

 private:
  kd::Sequence WatchPanel(kd::Handle<kd::GameObject> panel);
};

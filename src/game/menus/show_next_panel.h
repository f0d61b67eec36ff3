#pragma once
// Shows `panel` (and a native ad) while this object is enabled, and hides it again when disabled.
#include "platform/core/engine.h"

class ShowNextPanel : public kd::Component {
 public:
  kd::Handle<kd::GameObject> panel;

  static void declareFields(kd::FieldList<ShowNextPanel>& f) { f.setting("panel", &ShowNextPanel::panel); }

  void onEnabled() override;
  void onDisabled() override;
};

#pragma once
// A target whose picture is chosen in a popup: the slot that receives the chosen sprite (a plaster
// design, a thermometer) before the target's "Active" animation plays.
#include "platform/core/engine.h"
#include "platform/ui/image.h"

class TargetItem : public kd::Component {
 public:
  kd::Handle<kd::Image> imageHolderForAnimatedSprite;

  static void declareFields(kd::FieldList<TargetItem>& f) {
    f.setting("imageHolderForAnimatedSprite", &TargetItem::imageHolderForAnimatedSprite);
  }
};

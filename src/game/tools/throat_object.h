#pragma once
// A spot in the mouth that can only be treated in the dark: the trigger of its first child is
// on exactly while the dark overlay ("BlacknessHolder") covers the spot.
#include "platform/core/engine.h"

class ThroatObject : public kd::Component {
 public:
  static void declareFields(kd::FieldList<ThroatObject>&) {}

  void onTriggerEnter(kd::Collider2D& other) override;
  void onTriggerLeave(kd::Collider2D& other) override;
};

#pragma once
// The display of the blood-pressure cuff (a taping tool): from the first tap the upper and lower
// pressure and the heart rate flicker with new random readings every 0.1 s, and 0.7 s after the
// last tap's press they freeze on the last ones shown.
#include "platform/core/engine.h"
#include "platform/ui/text.h"

class BloodPressureGenerator : public kd::Component {
 public:
  int upperPressure = 0;
  int lowerPressure = 0;
  int heartRate = 0;
  kd::Handle<kd::Text> bloodPressureText;

  void StartChangingValues();
  // One reading, then the next one 0.1 s later in a new sequence of the same name.
  kd::Sequence ChangeValues();
  kd::Sequence StopChangingValues();

  static void declareFields(kd::FieldList<BloodPressureGenerator>& f);

  void onPointerDown(const kd::PointerEvent& event) override;
};

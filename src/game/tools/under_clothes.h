#pragma once
// Marks something put on the patient's body (a warm blanket, a warm pad) that the new clothes
// cover: once the patient is dressed it is no longer drawn over them.
#include "platform/core/engine.h"

class UnderClothes : public kd::Component {
 public:
  // Hides every object marked in the running scenes (the patient has just been dressed).
  static void CoverAll(kd::Engine& engine);

  static void declareFields(kd::FieldList<UnderClothes>&) {}
};

/*
 * Registers a marker component and deactivates the whole object of each one found.
 */
#include "game/tools/under_clothes.h"

KD_REGISTER_COMPONENT(UnderClothes, "UnderClothes");

void UnderClothes::CoverAll(kd::Engine& engine) {
  for (UnderClothes* covered : engine.findAllComponents<UnderClothes>(false)) covered->gameObject().setActive(false);
}

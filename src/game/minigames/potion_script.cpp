#include "game/minigames/potion_script.h"

KD_REGISTER_COMPONENT(PotionScript, "PotionScript");

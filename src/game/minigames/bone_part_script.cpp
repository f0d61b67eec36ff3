#include "game/minigames/bone_part_script.h"

KD_REGISTER_COMPONENT(BonePartScript, "BonePartScript");

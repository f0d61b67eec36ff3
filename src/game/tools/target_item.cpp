/*
 * Registers the component under "TargetItem"; its other code is inline.
 */
#include "game/tools/target_item.h"

KD_REGISTER_COMPONENT(TargetItem, "TargetItem");

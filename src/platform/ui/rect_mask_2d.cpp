/*
 * Registers the RectMask2D component type under the name "RectMask2D".
 */
#include "platform/ui/rect_mask_2d.h"

namespace kd {

KD_REGISTER_COMPONENT(RectMask2D, "RectMask2D");

}  // namespace kd

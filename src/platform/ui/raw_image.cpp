/*
 * Registers the RawImage component type under the name "RawImage".
 */
#include "platform/ui/raw_image.h"

namespace kd {

KD_REGISTER_COMPONENT(RawImage, "RawImage");

}  // namespace kd

#include "platform/ui/image.h"

namespace kd {

KD_REGISTER_COMPONENT(Image, "Image");

}  // namespace kd

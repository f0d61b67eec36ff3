/*
 * Has RuntimeLibrary open the image library by file name and fills one function pointer per
 * looked-up symbol, with names that fail to resolve gathered in `missing`.
 */
#include "platform/resources/image_library.h"

#include "platform/core/runtime_library.h"

#ifndef KIDDOC_IMAGE_LIBRARY
#define KIDDOC_IMAGE_LIBRARY "libSDL2_image-2.0.so.0"
#endif

namespace kd {

const ImageLibrary* ImageLibrary::open(std::string* error) {
  return RuntimeLibrary::functions<ImageLibrary>(KIDDOC_IMAGE_LIBRARY, error, [](void* object, ImageLibrary& img, std::string& missing) {
    RuntimeLibrary::find(object, "IMG_Load_RW", img.loadRw, missing);
    RuntimeLibrary::find(object, "IMG_LoadSizedSVG_RW", img.loadSizedSvgRw, missing);
  });
}

}  // namespace kd

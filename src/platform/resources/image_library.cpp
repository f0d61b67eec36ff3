#include "platform/resources/image_library.h"

#include <mutex>

#include "platform/core/runtime_library.h"

#ifndef KIDDOC_IMAGE_LIBRARY
#define KIDDOC_IMAGE_LIBRARY "libSDL2_image-2.0.so.0"
#endif

namespace kd {

const ImageLibrary* ImageLibrary::open(std::string* error) {
  static std::mutex guard;
  static ImageLibrary library;
  static bool found = false;
  std::lock_guard lock(guard);
  if (found) return &library;
  void* object = RuntimeLibrary::open(KIDDOC_IMAGE_LIBRARY, error);
  if (!object) return nullptr;
  std::string missing;
  RuntimeLibrary::find(object, "IMG_Load_RW", library.loadRw, missing);
  RuntimeLibrary::find(object, "IMG_LoadSizedSVG_RW", library.loadSizedSvgRw, missing);
  if (!missing.empty()) {
    if (error) *error = std::string(KIDDOC_IMAGE_LIBRARY) + " has no " + missing;
    return nullptr;
  }
  found = true;
  return &library;
}

}  // namespace kd

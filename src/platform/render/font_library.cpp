#include "platform/render/font_library.h"

#include <mutex>

#include "platform/core/runtime_library.h"

#ifndef KIDDOC_TTF_LIBRARY
#define KIDDOC_TTF_LIBRARY "libSDL2_ttf-2.0.so.0"
#endif

namespace kd {

const FontLibrary* FontLibrary::open(std::string* error) {
  static std::mutex guard;
  static FontLibrary library;
  static bool found = false;
  static std::string failure;
  std::lock_guard lock(guard);
  if (found) return &library;
  if (!failure.empty()) {
    if (error) *error = failure;
    return nullptr;
  }
  void* object = RuntimeLibrary::open(KIDDOC_TTF_LIBRARY, &failure);
  if (object) {
    std::string missing;
    RuntimeLibrary::find(object, "TTF_Init", library.init, missing);
    RuntimeLibrary::find(object, "TTF_Quit", library.quit, missing);
    RuntimeLibrary::find(object, "TTF_OpenFontIndex", library.openFontIndex, missing);
    RuntimeLibrary::find(object, "TTF_CloseFont", library.closeFont, missing);
    RuntimeLibrary::find(object, "TTF_SetFontStyle", library.setFontStyle, missing);
    RuntimeLibrary::find(object, "TTF_SetFontHinting", library.setFontHinting, missing);
    RuntimeLibrary::find(object, "TTF_GlyphIsProvided32", library.glyphIsProvided32, missing);
    RuntimeLibrary::find(object, "TTF_SizeUTF8", library.sizeUtf8, missing);
    RuntimeLibrary::find(object, "TTF_MeasureUTF8", library.measureUtf8, missing);
    RuntimeLibrary::find(object, "TTF_FontAscent", library.fontAscent, missing);
    RuntimeLibrary::find(object, "TTF_FontLineSkip", library.fontLineSkip, missing);
    RuntimeLibrary::find(object, "TTF_FontHeight", library.fontHeight, missing);
    RuntimeLibrary::find(object, "TTF_RenderUTF8_Blended", library.renderUtf8Blended, missing);
    if (missing.empty()) {
      found = true;
      return &library;
    }
    failure = std::string(KIDDOC_TTF_LIBRARY) + " has no " + missing;
  }
  if (error) *error = failure;
  return nullptr;
}

}  // namespace kd

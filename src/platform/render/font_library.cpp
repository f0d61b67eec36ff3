/*
 * Opens the SDL2_ttf shared library by file name and fills a table of typed function pointers from
 * it, so callers reach the text functions through that table instead of linking to them.
 */
#include "platform/render/font_library.h"

#include "platform/core/runtime_library.h"

#ifndef KIDDOC_TTF_LIBRARY
// The build can define another file name; this one is the fallback.
#define KIDDOC_TTF_LIBRARY "libSDL2_ttf-2.0.so.0"
#endif

namespace kd {

const FontLibrary* FontLibrary::open(std::string* error) {
  // The compiler can't check the name strings against the fields. A function added here needs a
  // field in the struct, and its string must name the function that field's type was taken from.
  return RuntimeLibrary::functions<FontLibrary>(KIDDOC_TTF_LIBRARY, error, [](void* object, FontLibrary& ttf, std::string& missing) {
    RuntimeLibrary::find(object, "TTF_Init", ttf.init, missing);
    RuntimeLibrary::find(object, "TTF_Quit", ttf.quit, missing);
    RuntimeLibrary::find(object, "TTF_OpenFontIndex", ttf.openFontIndex, missing);
    RuntimeLibrary::find(object, "TTF_CloseFont", ttf.closeFont, missing);
    RuntimeLibrary::find(object, "TTF_SetFontStyle", ttf.setFontStyle, missing);
    RuntimeLibrary::find(object, "TTF_SetFontHinting", ttf.setFontHinting, missing);
    RuntimeLibrary::find(object, "TTF_GlyphIsProvided32", ttf.glyphIsProvided32, missing);
    RuntimeLibrary::find(object, "TTF_SizeUTF8", ttf.sizeUtf8, missing);
    RuntimeLibrary::find(object, "TTF_MeasureUTF8", ttf.measureUtf8, missing);
    RuntimeLibrary::find(object, "TTF_FontAscent", ttf.fontAscent, missing);
    RuntimeLibrary::find(object, "TTF_FontLineSkip", ttf.fontLineSkip, missing);
    RuntimeLibrary::find(object, "TTF_FontHeight", ttf.fontHeight, missing);
    RuntimeLibrary::find(object, "TTF_RenderUTF8_Blended", ttf.renderUtf8Blended, missing);
  });
}

}  // namespace kd

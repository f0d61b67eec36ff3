#pragma once
// SDL2_ttf opened at run time rather than linked: it brings FreeType, HarfBuzz, GLib and five
// more libraries, which would otherwise load before anything else. The game's window start opens
// it on a worker thread while the first scene loads (see open), so the text of the first frame
// finds it ready. Opened once and kept.
#include <SDL_ttf.h>

#include <string>

namespace kd {

struct FontLibrary {
  decltype(&TTF_Init) init = nullptr;
  decltype(&TTF_Quit) quit = nullptr;
  decltype(&TTF_OpenFontIndex) openFontIndex = nullptr;
  decltype(&TTF_CloseFont) closeFont = nullptr;
  decltype(&TTF_SetFontStyle) setFontStyle = nullptr;
  decltype(&TTF_SetFontHinting) setFontHinting = nullptr;
  decltype(&TTF_GlyphIsProvided32) glyphIsProvided32 = nullptr;
  decltype(&TTF_SizeUTF8) sizeUtf8 = nullptr;
  decltype(&TTF_MeasureUTF8) measureUtf8 = nullptr;
  decltype(&TTF_FontAscent) fontAscent = nullptr;
  decltype(&TTF_FontLineSkip) fontLineSkip = nullptr;
  decltype(&TTF_FontHeight) fontHeight = nullptr;
  decltype(&TTF_RenderUTF8_Blended) renderUtf8Blended = nullptr;

  // The library with its functions; null and `error` naming the file when it can't be opened
  // (tried again on the next call). Safe from any thread.
  static const FontLibrary* open(std::string* error);
};

}  // namespace kd

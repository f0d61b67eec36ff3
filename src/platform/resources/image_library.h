#pragma once
// SDL2_image opened at run time rather than linked. The game's own pictures are PNG and go
// through its own decoder (png_decoder.h); SDL2_image is wanted only for SVG drawn larger than
// its baked picture, JPEG and unusual PNG forms, and the libraries it brings (tiff, webp, jpeg and
// theirs) would otherwise load before the first frame. Opened on first use and kept.
#include <SDL_image.h>

#include <string>

namespace kd {

struct ImageLibrary {
  decltype(&IMG_Load_RW) loadRw = nullptr;
  decltype(&IMG_LoadSizedSVG_RW) loadSizedSvgRw = nullptr;

  // The library with its functions; null and `error` naming the file when it can't be opened.
  static const ImageLibrary* open(std::string* error);
};

}  // namespace kd

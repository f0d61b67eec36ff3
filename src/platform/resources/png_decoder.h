#pragma once
// Decoding of the PNG forms the game's pictures come in (the baked sprites, packaged images,
// screenshots): 8 bits per channel, not interlaced, grey, grey with alpha, RGB, RGBA or a palette,
// RGB and palette with their transparency chunk. The pixels are inflated with libdeflate, several times faster
// than zlib, which was the larger part of drawing a scene's first frame. Anything else (16 bits,
// fewer than 8, interlaced, grey with a transparent value, damaged data) is left to SDL2_image by the caller.
#include <cstdint>
#include <span>

#include "platform/resources/pixel_image.h"

namespace kd {

// True and `out` filled with 8-bit RGBA rows; false (and `out` left empty) when the bytes are
// not a PNG of a handled form or are damaged.
bool decodePng(std::span<const std::uint8_t> bytes, PixelImage& out);

}  // namespace kd

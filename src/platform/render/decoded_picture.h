#pragma once
// A picture file made ready for a texture: decoded, its visible part found, and what its pixels
// are like. Pure work on the file's bytes, so it can run on a worker thread (WorkerPool) while
// the window opens or the frame before draws; the texture is made from it on the main thread.
#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources/pixel_image.h"

namespace kd {

struct DecodedPicture {
  // False when the file can't be read or isn't a PNG form the project's decoder takes (the
  // texture cache then asks SDL2_image); `error` says which.
  bool ok = false;
  std::string error;
  int width = 0;  // the whole picture
  int height = 0;
  // The part kept in `pixels`: the whole picture, or only its visible part when that is a small
  // share of it (the transparent border left out).
  int partX = 0, partY = 0, partWidth = 0, partHeight = 0;
  PixelImage pixels;
  bool opaque = false;   // no kept pixel is transparent, even in part
  bool uniform = false;  // every kept pixel is the same colour
  bool trimmed() const { return partWidth != width || partHeight != height; }
};

// What a picture's pixels are like.
struct Coverage {
  bool opaque = false;   // no pixel is transparent, even in part
  bool uniform = false;  // every pixel is the same colour
};

// The coverage of 32-bit pixels in rows `pitch` bytes apart; `alphaMask` holds the alpha bits of a
// pixel read as one 32-bit number. No pixels count as neither.
Coverage coverageOfPixels(const void* pixels, int width, int height, int pitch, std::uint32_t alphaMask);

// A picture keeps only its visible part when that is at most this share of it.
constexpr double kTrimmedShare = 0.75;

DecodedPicture decodePictureFile(const std::filesystem::path& file);

// The whole file, read in one piece at its size (a buffer grown as it reads leaves freed pieces
// behind); false when it can't be read.
bool readFileBytes(const std::filesystem::path& file, std::vector<std::uint8_t>& out);

}  // namespace kd

// The game's own PNG decoder (the baked sprites, packaged images, screenshots): any bytes either
// decode to whole 8-bit RGBA rows or are refused with nothing half-filled.
#include <cstdlib>
#include <span>

#include "fuzz_input.h"
#include "platform/resources/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kd::fuzz::prepareProcess();
  kd::PixelImage image;
  const bool decoded = kd::decodePng(std::span<const std::uint8_t>(data, size), image);
  const auto pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  if (decoded && (image.width <= 0 || image.height <= 0 || image.rgba.size() != pixels * 4)) std::abort();
  if (!decoded && !image.rgba.empty()) std::abort();
  return 0;
}

#pragma once
// PNG encoding of pixels made by the game (saved pictures, screenshots) and decoding of PNG,
// JPEG and SVG files into pixels (packaged images, tests reading screenshots back).
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/resources/pixel_image.h"

namespace kd {

// An image that can't be encoded, decoded, read or written; the text says what and why.
class ImageCodecError : public std::runtime_error {
 public:
  explicit ImageCodecError(const std::string& what) : std::runtime_error(what) {}
};

class PngCodec {
 public:
  // PNG bytes of the image (8-bit RGBA). Throws ImageCodecError for an empty or inconsistent image.
  static std::vector<std::uint8_t> encode(const PixelImage& image);
  // Encodes and writes the file, replacing an older one. Throws ImageCodecError.
  static void writeFile(const PixelImage& image, const std::filesystem::path& file);

  // Pixels of PNG, JPEG or SVG bytes (SVG at its own size). Throws ImageCodecError.
  static PixelImage decode(std::span<const std::uint8_t> bytes);
  // Reads and decodes a file. Throws ImageCodecError (missing file, unreadable, not an image).
  static PixelImage readFile(const std::filesystem::path& file);
};

}  // namespace kd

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

// Pixels laid out as a PNG's unfiltered rows: each row is a filter byte (0, none) and then the
// row's RGBA pixels. A frame read straight into them is encoded without another copy.
struct PngRows {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;
  void resize(int w, int h);
  size_t pitch() const { return static_cast<size_t>(width) * 4 + 1; }
  std::uint8_t* pixels() { return bytes.data() + 1; }  // the first row's first pixel
};

class PngCodec {
 public:
  // PNG bytes of the rows (8-bit RGBA). Throws ImageCodecError when they don't match their size.
  static std::vector<std::uint8_t> encode(const PngRows& rows);
  static void writeFile(const PngRows& rows, const std::filesystem::path& file);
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

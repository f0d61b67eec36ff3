#pragma once
// Pixels in memory: 8-bit RGBA rows from the top. Made by image reads and PNG decoding; drawn
// by raw images; written out with PNG encoding.
#include <cstdint>
#include <vector>

namespace kd {

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4
  bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace kd

#include "platform/render/decoded_picture.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/resources/png_decoder.h"

namespace kd {
namespace fs = std::filesystem;

namespace {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The smallest rect holding every pixel that is not fully transparent; empty when none is.
Rect visiblePart(const PixelImage& image) {
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width) * 4;
    int first = -1, last = -1;
    for (int x = 0; x < image.width; ++x)
      if (row[x * 4 + 3] != 0) {
        if (first < 0) first = x;
        last = x;
      }
    if (first < 0) continue;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    y1 = y;
  }
  return x1 < 0 ? Rect{} : Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void noteCoverage(DecodedPicture& d) {
  const std::uint8_t* px = d.pixels.rgba.data();
  const size_t count = d.pixels.rgba.size() / 4;
  d.opaque = d.uniform = count > 0;
  std::uint32_t first = 0;
  if (count) std::memcpy(&first, px, 4);
  for (size_t i = 0; i < count && (d.opaque || d.uniform); ++i) {
    std::uint32_t v;
    std::memcpy(&v, px + i * 4, 4);
    if (px[i * 4 + 3] != 255) d.opaque = false;
    if (v != first) d.uniform = false;
  }
}

}  // namespace

bool readFileBytes(const fs::path& file, std::vector<std::uint8_t>& out) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  out.resize(static_cast<size_t>(size));
  in.seekg(0);
  return size == 0 || static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

DecodedPicture decodePictureFile(const fs::path& file) {
  DecodedPicture d;
  std::vector<std::uint8_t> bytes;
  if (!readFileBytes(file, bytes)) {
    d.error = "can't read " + file.filename().string();
    return d;
  }
  PixelImage whole;
  if (!decodePng(bytes, whole)) {
    d.error = "not a PNG the game's decoder takes: " + file.filename().string();
    return d;
  }
  d.ok = true;
  d.width = whole.width;
  d.height = whole.height;
  const Rect part = visiblePart(whole);
  const long partArea = static_cast<long>(part.w) * part.h;
  if (partArea > 0 && partArea <= kTrimmedShare * whole.width * whole.height) {
    d.partX = part.x, d.partY = part.y, d.partWidth = part.w, d.partHeight = part.h;
    d.pixels.width = part.w;
    d.pixels.height = part.h;
    d.pixels.rgba.resize(static_cast<size_t>(partArea) * 4);
    const size_t rowBytes = static_cast<size_t>(part.w) * 4;
    for (int y = 0; y < part.h; ++y)
      std::memcpy(d.pixels.rgba.data() + static_cast<size_t>(y) * rowBytes,
                  whole.rgba.data() + (static_cast<size_t>(part.y + y) * static_cast<size_t>(whole.width) + static_cast<size_t>(part.x)) * 4,
                  rowBytes);
  } else {
    d.partWidth = whole.width;
    d.partHeight = whole.height;
    d.pixels = std::move(whole);
  }
  noteCoverage(d);
  return d;
}

}  // namespace kd

/*
 * Turns a picture file into pixels ready for a texture: the bytes are read, decoded as PNG, cut to
 * the part that shows when that saves enough, and then measured for opacity and sameness.
 * decodePictureFile runs these steps in order, and a failed read or decode returns early with `ok`
 * still false and `error` set. The functions keep no state between calls; what they find travels
 * in the returned structs.
 */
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
    // A row with nothing visible leaves the box alone, so y0 ends at the first visible row and y1
    // at the last.
    if (first < 0) continue;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    y1 = y;
  }
  // The edges are inclusive, hence the + 1: visible columns 3 to 5 give a width of 3. x1 is still
  // -1 when no pixel showed.
  return x1 < 0 ? Rect{} : Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

Coverage coverageOfPixels(const void* pixels, int width, int height, int pitch, std::uint32_t alphaMask) {
  if (!pixels || width <= 0 || height <= 0) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(pixels);
  std::uint32_t first;
  // Copied rather than read through a cast pointer, which would need the pixels to be aligned for
  // 32-bit reads.
  std::memcpy(&first, bytes, 4);
  Coverage c{true, true};
  // Stops early once both answers are no; the test is made between rows, so a row once begun is
  // finished.
  for (int y = 0; y < height && (c.opaque || c.uniform); ++y) {
    const std::uint8_t* row = bytes + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int x = 0; x < width; ++x) {
      std::uint32_t v;
      std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
      if ((v & alphaMask) != alphaMask) c.opaque = false;
      if (v != first) c.uniform = false;
    }
  }
  return c;
}

bool readFileBytes(const fs::path& file, std::vector<std::uint8_t>& out) {
  // Opened at its end, so the first tellg gives the size.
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
  // For a 100x100 picture the limit is 7500 pixels: a visible part of 75x100 is cut out, one of
  // 76x100 keeps the whole. A fully transparent picture has an area of 0 and is kept whole too.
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
    // The sizes are copied before this, as `whole` gives its pixels away here.
    d.pixels = std::move(whole);
  }
  // RGBA bytes: the alpha byte comes last, whatever the machine's byte order.
  const std::uint8_t alphaOnly[4] = {0, 0, 0, 255};
  std::uint32_t alphaMask;
  std::memcpy(&alphaMask, alphaOnly, 4);
  // Measured on the kept pixels, so a picture can count as opaque once its transparent border is
  // cut off.
  const Coverage c = coverageOfPixels(d.pixels.rgba.data(), d.pixels.width, d.pixels.height, d.pixels.width * 4, alphaMask);
  d.opaque = c.opaque;
  d.uniform = c.uniform;
  return d;
}

}  // namespace kd

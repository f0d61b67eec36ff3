/*
 * Decodes common 8-bit PNG forms into RGBA rows without any image library but libdeflate.
 * decodeInto walks the chunks, collecting the header, the palette or transparent colour and the
 * compressed data, then inflates that data and has unfilter restore the rows. RGBA rows are then
 * closed up in place, while other forms go through expandRow into a separate buffer. Any check
 * that fails gives false, and decodePng then empties the output so that no half-decoded picture
 * gets out.
 */
#include "platform/resources/png_decoder.h"

#include <libdeflate.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kd {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint32_t kMaxSide = 16384;
// Limits what a header can make the decoder allocate: 67,108,864 pixels, or 256 MiB as RGBA.
// 16384x4096 just fits, while 16384x16384 passes the side limit and fails this one.
constexpr std::uint64_t kMaxPixels = 64ull << 20;

// Bytes are widened to unsigned before the shift, as a plain int would have its sign bit reached
// by a first byte of 0x80 or more. The caller makes sure four bytes are there.
std::uint32_t bigEndian(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Filled from IHDR, which must come first because the palette and transparency chunks are read
// according to the colour type.
struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int colourType = -1;
  int channels = 0;  // bytes per pixel at 8 bits
};

struct Transparency {
  // Always the full 256 entries, so an index byte can't read past the end. Entries beyond
  // paletteSize stay zero, which is transparent black.
  std::array<std::uint8_t, 256 * 4> palette{};  // RGBA per entry
  int paletteSize = 0;
  bool keyed = false;  // RGB: one colour is transparent
  // The file gives two bytes per channel, so the key is 16 bits wide; a value above 255 matches no
  // 8-bit pixel.
  std::uint16_t key[3] = {0, 0, 0};
};

// Zero marks a colour type that decodeInto turns down.
int channelsOf(int colourType) {
  switch (colourType) {
    case 0: return 1;  // grey
    case 2: return 3;  // RGB
    case 3: return 1;  // palette
    case 4: return 2;  // grey and alpha
    case 6: return 4;  // RGBA
    default: return 0;
  }
}

// Picks whichever of left (a), above (b) and above left (c) is nearest to a + b - c, with ties
// going to a, then b. For 10, 20 and 15 the distances are 5, 5 and 0, so 15 is returned. The tie
// order is part of the format: another order would give wrong pixels.
int paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the row filters in place; rows are `stride` bytes after their filter byte. The first
// pixel of a row has no left neighbour, the first row no row above (zeros): both are handled
// apart so the loops over the rest have no tests inside.
bool unfilter(std::uint8_t* raw, std::uint32_t height, size_t stride, int bpp) {
  std::vector<std::uint8_t> noRow;
  const size_t left = static_cast<size_t>(bpp);
  const std::uint8_t* previous = nullptr;
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* row = raw + static_cast<size_t>(y) * (stride + 1);
    const int filter = row[0];
    std::uint8_t* px = row + 1;
    // A row of zeros stands in for the missing row above, made only when the first row's filter
    // looks at it.
    if (!previous && (filter == 2 || filter == 3 || filter == 4)) {
      noRow.assign(stride, 0);
      previous = noRow.data();
    }
    // Sums wrap at 256, as the format has it: 200 + 100 gives 44. The loops run upwards because
    // the left neighbour must already be restored when it is added.
    switch (filter) {
      case 0:
        break;
      case 1:
        for (size_t i = left; i < stride; ++i) px[i] = static_cast<std::uint8_t>(px[i] + px[i - left]);
        break;
      case 2:
        for (size_t i = 0; i < stride; ++i) px[i] = static_cast<std::uint8_t>(px[i] + previous[i]);
        break;
      case 3:
        for (size_t i = 0; i < left && i < stride; ++i) px[i] = static_cast<std::uint8_t>(px[i] + (previous[i] >> 1));
        // The average is taken in int, so the sum doesn't wrap first: 200 and 101 give 150.
        for (size_t i = left; i < stride; ++i) px[i] = static_cast<std::uint8_t>(px[i] + ((px[i - left] + previous[i]) >> 1));
        break;
      case 4:
        // With left and above left both zero the predictor comes out as the byte above, so that is
        // added directly.
        for (size_t i = 0; i < left && i < stride; ++i) px[i] = static_cast<std::uint8_t>(px[i] + previous[i]);
        for (size_t i = left; i < stride; ++i)
          px[i] = static_cast<std::uint8_t>(px[i] + paeth(px[i - left], previous[i], previous[i - left]));
        break;
      default:
        return false;
    }
    // The next row is predicted from restored bytes, not from the filtered ones in the file.
    previous = px;
  }
  return true;
}

// Writes four bytes for each pixel of one unfiltered row. RGBA never comes here, as decodeInto
// handles it in place.
void expandRow(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, const Header& h, const Transparency& t) {
  switch (h.colourType) {
    case 0:
      for (std::uint32_t x = 0; x < width; ++x, out += 4) {
        out[0] = out[1] = out[2] = in[x];
        out[3] = 255;
      }
      break;
    case 2:
      for (std::uint32_t x = 0; x < width; ++x, in += 3, out += 4) {
        out[0] = in[0], out[1] = in[1], out[2] = in[2];
        // All three channels must equal the key for the pixel to become transparent; a near match
        // stays opaque.
        out[3] = t.keyed && in[0] == t.key[0] && in[1] == t.key[1] && in[2] == t.key[2] ? 0 : 255;
      }
      break;
    case 3:
      for (std::uint32_t x = 0; x < width; ++x, out += 4) std::memcpy(out, &t.palette[static_cast<size_t>(in[x]) * 4], 4);
      break;
    case 4:
      for (std::uint32_t x = 0; x < width; ++x, in += 2, out += 4) {
        out[0] = out[1] = out[2] = in[0];
        out[3] = in[1];
      }
      break;
    default:
      break;
  }
}

// One decompressor for each thread, kept until the thread ends, so pictures don't allocate their
// own and threads don't share one.
libdeflate_decompressor* decompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> d(
      libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
  return d.get();
}

bool decodeInto(std::span<const std::uint8_t> bytes, PixelImage& out) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return false;
  Header h;
  Transparency t;
  bool seenHeader = false, seenEnd = false;
  // Most pictures have one IDAT chunk: inflated straight from the file's bytes, else joined.
  std::span<const std::uint8_t> data;
  std::vector<std::uint8_t> joined;
  int dataChunks = 0;
  size_t at = 8;
  while (!seenEnd) {
    // The smallest chunk is 12 bytes: length, type and CRC with no data. `at` never passes the
    // end, so the subtraction can't wrap.
    if (bytes.size() - at < 12) return false;
    const std::uint32_t length = bigEndian(&bytes[at]);
    // Tested by subtraction so that a huge length can't overflow a sum. With 33 bytes left the
    // data may take up to 21.
    if (length > bytes.size() - at - 12) return false;
    const std::uint8_t* type = &bytes[at + 4];
    const std::uint8_t* body = type + 4;
    // Checked before the body is used, so a damaged chunk is turned down before its values count.
    if (libdeflate_crc32(0, type, length + 4) != bigEndian(body + length)) return false;
    at += 12 + length;
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (seenHeader || length != 13) return false;
      seenHeader = true;
      h.width = bigEndian(body);
      h.height = bigEndian(body + 4);
      h.colourType = body[9];
      h.channels = channelsOf(h.colourType);
      if (h.width == 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide ||
          static_cast<std::uint64_t>(h.width) * h.height > kMaxPixels)
        return false;
      // Bit depth must be 8, and compression, filter method and interlacing must all be 0.
      if (body[8] != 8 || h.channels == 0 || body[10] != 0 || body[11] != 0 || body[12] != 0) return false;
    } else if (!seenHeader) {
      return false;
    } else if (std::memcmp(type, "PLTE", 4) == 0) {
      if (length % 3 != 0 || length / 3 > 256) return false;
      t.paletteSize = static_cast<int>(length / 3);
      for (int i = 0; i < t.paletteSize; ++i) {
        std::memcpy(&t.palette[static_cast<size_t>(i) * 4], body + i * 3, 3);
        t.palette[static_cast<size_t>(i) * 4 + 3] = 255;
      }
    } else if (std::memcmp(type, "tRNS", 4) == 0) {
      if (h.colourType == 3) {
        // The palette has to come first: before it paletteSize is 0 and any transparency entry is
        // refused. Fewer entries than colours are fine, the rest keep the 255 set with the
        // palette.
        if (static_cast<int>(length) > t.paletteSize) return false;
        for (std::uint32_t i = 0; i < length; ++i) t.palette[static_cast<size_t>(i) * 4 + 3] = body[i];
      } else if (h.colourType == 2 && length == 6) {
        t.keyed = true;
        for (int c = 0; c < 3; ++c) t.key[c] = static_cast<std::uint16_t>(body[c * 2] << 8 | body[c * 2 + 1]);
      } else {
        return false;
      }
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (dataChunks++ == 0) {
        data = {body, length};
      } else {
        // The count is already raised, so 2 means the second chunk: the first one's bytes are
        // copied now and later chunks are added behind them.
        if (dataChunks == 2) joined.assign(data.begin(), data.end());
        joined.insert(joined.end(), body, body + length);
      }
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      seenEnd = true;
    } else if ((type[0] & 0x20) == 0) {
      // Bit 0x20 is the letter case: a capital first letter marks a chunk as critical. "tEXt" has
      // the bit set and is skipped.
      return false;  // an unknown chunk the picture can't be read without
    }
  }
  if (dataChunks == 0 || (h.colourType == 3 && t.paletteSize == 0)) return false;
  // Set only after the loop, since `joined` may move its bytes while it grows.
  if (dataChunks > 1) data = joined;

  const size_t stride = static_cast<size_t>(h.width) * static_cast<size_t>(h.channels);
  // A 3x2 RGB picture has a stride of 9, 20 raw bytes with the filter bytes, and 12 bytes in each
  // finished row.
  const size_t rawSize = (stride + 1) * h.height;
  const size_t rgbaRow = static_cast<size_t>(h.width) * 4;
  // RGBA is inflated into the picture itself and its rows moved up over the filter bytes.
  std::vector<std::uint8_t> scratch;
  std::vector<std::uint8_t>& raw = h.colourType == 6 ? out.rgba : scratch;
  raw.resize(rawSize);
  size_t inflated = 0;
  if (libdeflate_zlib_decompress(decompressor(), data.data(), data.size(), raw.data(), rawSize, &inflated) != LIBDEFLATE_SUCCESS ||
      inflated != rawSize)
    return false;
  if (!unfilter(raw.data(), h.height, stride, h.channels)) return false;
  if (h.colourType == 6) {
    // Going from the top, each row moves to a lower place and overwrites only bytes that are
    // already moved or no longer needed. At width 2 the second row goes from byte 10 to byte 8,
    // overlapping itself, which memmove allows and memcpy doesn't.
    for (std::uint32_t y = 0; y < h.height; ++y)
      std::memmove(out.rgba.data() + y * rgbaRow, out.rgba.data() + y * (stride + 1) + 1, rgbaRow);
    out.rgba.resize(rgbaRow * h.height);
  } else {
    out.rgba.resize(rgbaRow * h.height);
    for (std::uint32_t y = 0; y < h.height; ++y)
      expandRow(raw.data() + y * (stride + 1) + 1, out.rgba.data() + y * rgbaRow, h.width, h, t);
  }
  out.width = static_cast<int>(h.width);
  out.height = static_cast<int>(h.height);
  return true;
}

}  // namespace

bool decodePng(std::span<const std::uint8_t> bytes, PixelImage& out) {
  out = PixelImage{};
  if (decodeInto(bytes, out)) return true;
  // decodeInto may have sized or partly filled the pixels before it failed.
  out = PixelImage{};
  return false;
}

}  // namespace kd

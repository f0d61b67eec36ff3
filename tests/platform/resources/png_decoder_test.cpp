/*
 * Compares decodePng with SDL2_image, the reference for both generated and shipped pictures.
 * makePng assembles files chunk by chunk to reach the colour types, row filters, transparency and
 * split data, and referenceDecode brings SDL2_image's result into the same RGBA layout. For forms
 * it doesn't handle, decodePng must return false and leave an empty image; PngCodec::decode is
 * then checked against the reference on two of them.
 */
#include "platform/resources/png_decoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/render/baked_sprites.h"
#include "platform/resources/asset_paths.h"
#include "platform/resources/png_codec.h"

namespace kd {
namespace {
namespace fs = std::filesystem;

// SDL2_image's reading of the same bytes: what the game drew before its own decoder.
std::optional<PixelImage> referenceDecode(const std::vector<std::uint8_t>& bytes) {
  // The final 1 makes SDL2_image close the stream, also on failure. The stream only borrows bytes.
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (!loaded) return std::nullopt;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return std::nullopt;
  PixelImage image;
  image.width = rgba->w;
  image.height = rgba->h;
  for (int y = 0; y < rgba->h; ++y) {
    // Copied row by row because pitch, the step between rows, may exceed w * 4.
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    image.rgba.insert(image.rgba.end(), row, row + rgba->w * 4);
  }
  SDL_FreeSurface(rgba);
  return image;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Appends length, type, body and CRC. The length counts the body alone, while the CRC also covers
// the 4 type bytes, hence the start at `at`.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
  put32(out, static_cast<std::uint32_t>(body.size()));
  const size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  put32(out, libdeflate_crc32(0, out.data() + at, body.size() + 4));
}

// Picks the neighbour closest to a + b - c, ties going to a, then b. For a = 10, b = 20, c = 12
// the estimate is 18, the distances are 8, 2 and 6, and b wins.
int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// channels must match colourType (4 for type 6, 3 for 2, 2 for 4, 1 for 0 and 3), because makePng
// takes both as given.
struct PngShape {
  const char* what;
  int colourType;
  int channels;
  int width;
  int height;
  bool transparency = false;  // a tRNS chunk
  bool splitData = false;     // pixels in three IDAT chunks
  int depth = 8;
  int interlace = 0;
};

// A PNG of `shape` with patterned pixels, each row with the next of the five filters.
std::vector<std::uint8_t> makePng(const PngShape& shape) {
  const size_t stride = static_cast<size_t>(shape.width) * static_cast<size_t>(shape.channels) * static_cast<size_t>(shape.depth / 8);
  // Bytes back to the same channel of the left neighbour: 4 for 8-bit RGBA, 8 for 16-bit.
  const int bpp = shape.channels * shape.depth / 8;
  std::vector<std::uint8_t> pixels(stride * static_cast<size_t>(shape.height));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i * 29 + i / 3 * 7 + (i % 5) * 50) & 0xFF);
  // Keeps the indexes within the six PLTE entries written below.
  if (shape.colourType == 3)
    for (auto& p : pixels) p %= 6;
  std::vector<std::uint8_t> filtered;
  for (int y = 0; y < shape.height; ++y) {
    // Seven rows use filters 0, 1, 2, 3, 4, 0, 1; a picture of one row uses filter 0 alone.
    const int filter = y % 5;
    filtered.push_back(static_cast<std::uint8_t>(filter));
    const std::uint8_t* row = pixels.data() + stride * static_cast<size_t>(y);
    const std::uint8_t* up = y > 0 ? row - stride : nullptr;
    for (size_t i = 0; i < stride; ++i) {
      // Neighbours outside the picture count as 0. Predictions use the unfiltered pixels, which a
      // decoder has restored by then.
      const int a = i >= static_cast<size_t>(bpp) ? row[i - bpp] : 0, b = up ? up[i] : 0,
                c = i >= static_cast<size_t>(bpp) && up ? up[i - bpp] : 0;
      const int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? paeth(a, b, c) : 0;
      // The cast wraps modulo 256: 10 - 250 is stored as 16, and a decoder's 16 + 250 = 266 wraps
      // back to 10.
      filtered.push_back(static_cast<std::uint8_t>(row[i] - predicted));
    }
  }
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
  // The buffer is sized for the worst case, then cut to the bytes really written.
  std::vector<std::uint8_t> packed(libdeflate_zlib_compress_bound(compressor, filtered.size()));
  packed.resize(libdeflate_zlib_compress(compressor, filtered.data(), filtered.size(), packed.data(), packed.size()));
  libdeflate_free_compressor(compressor);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(shape.width));
  put32(header, static_cast<std::uint32_t>(shape.height));
  // The interlace value goes into the header without reordering the pixels, so an interlaced shape
  // suits only tests that expect a refusal.
  header.insert(header.end(), {static_cast<std::uint8_t>(shape.depth), static_cast<std::uint8_t>(shape.colourType), 0, 0,
                               static_cast<std::uint8_t>(shape.interlace)});
  chunk(png, "IHDR", header);
  chunk(png, "tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'k', 'd'});
  if (shape.colourType == 3)
    chunk(png, "PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 99, 199, 255, 255, 255, 0, 0, 0});
  if (shape.transparency) {
    // Four alpha values for six palette entries: the last two stay opaque.
    if (shape.colourType == 3) chunk(png, "tRNS", {0, 128, 255, 40});
    // Key samples take two bytes each, hence the zeros. The key is copied from the second pixel,
    // so at least one pixel becomes transparent; this needs a width of 2 or more.
    if (shape.colourType == 0) chunk(png, "tRNS", {0, pixels[1]});
    if (shape.colourType == 2) chunk(png, "tRNS", {0, pixels[3], 0, pixels[4], 0, pixels[5]});
  }
  // The parts form one zlib stream cut without regard to rows, so none can be unpacked alone.
  if (shape.splitData) {
    const size_t third = packed.size() / 3;
    chunk(png, "IDAT", {packed.begin(), packed.begin() + static_cast<long>(third)});
    chunk(png, "IDAT", {packed.begin() + static_cast<long>(third), packed.begin() + static_cast<long>(2 * third)});
    chunk(png, "IDAT", {packed.begin() + static_cast<long>(2 * third), packed.end()});
  } else {
    chunk(png, "IDAT", packed);
  }
  chunk(png, "IEND", {});
  return png;
}

TEST(PngDecoder, EachHandledFormEqualsTheReferenceDecodePixelForPixel) {
  const PngShape shapes[] = {
      {"RGBA", 6, 4, 13, 7},
      {"RGBA, one pixel", 6, 4, 1, 1},
      {"RGBA in three data chunks", 6, 4, 21, 9, false, true},
      {"RGB", 2, 3, 13, 7},
      {"RGB with a transparent colour", 2, 3, 13, 7, true},
      {"grey", 0, 1, 13, 7},
      {"grey and alpha", 4, 2, 13, 7},
      {"palette", 3, 1, 13, 7},
      {"palette with transparency", 3, 1, 13, 7, true},
  };
  for (const PngShape& shape : shapes) {
    const std::vector<std::uint8_t> png = makePng(shape);
    const std::optional<PixelImage> reference = referenceDecode(png);
    ASSERT_TRUE(reference) << shape.what << ": " << SDL_GetError();
    PixelImage ours;
    ASSERT_TRUE(decodePng(png, ours)) << shape.what;
    EXPECT_EQ(ours.width, reference->width) << shape.what;
    EXPECT_EQ(ours.height, reference->height) << shape.what;
    for (size_t i = 0; i < ours.rgba.size() && i < reference->rgba.size(); ++i)
      if (ours.rgba[i] != reference->rgba[i]) {
        ADD_FAILURE() << shape.what << ": byte " << i << " is " << int(ours.rgba[i]) << ", the reference " << int(reference->rgba[i]);
        break;
      }
  }
}

TEST(PngDecoder, TheGamesPicturesEqualTheReferenceDecode) {
  // Clears a root that an earlier test in the process may have left.
  AssetPaths::setRoot({});
  std::vector<fs::path> files;
  for (const fs::path& folder : {BakedSprites::folder(), AssetPaths::resolve("sprites"), AssetPaths::resolve("packaged")}) {
    std::error_code ec;
    // A folder may be absent, which the error_code overload reports without throwing; the
    // assertion below catches finding no pictures at all.
    if (folder.empty() || !fs::is_directory(folder, ec)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.path().extension() == ".png") files.push_back(entry.path());
  }
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<PixelImage> reference = referenceDecode(bytes);
    ASSERT_TRUE(reference) << file.filename();
    PixelImage ours;
    ASSERT_TRUE(decodePng(bytes, ours)) << file.filename() << ": a form the game's pictures come in";
    EXPECT_EQ(ours.width, reference->width) << file.filename();
    EXPECT_EQ(ours.height, reference->height) << file.filename();
    EXPECT_TRUE(ours.rgba == reference->rgba) << file.filename();
  }
}

TEST(PngDecoder, OtherFormsAndDamagedFilesAreLeftToTheCaller) {
  std::vector<std::uint8_t> damagedCrc = makePng({"", 6, 4, 5, 5});
  // 8 signature bytes, 4 of length, 4 of type and 13 of body put the CRC at bytes 29 to 32.
  damagedCrc[30] ^= 0xFF;  // inside IHDR's CRC
  std::vector<std::uint8_t> truncated = makePng({"", 6, 4, 40, 40});
  // IEND takes 12 of the 30 bytes; the other 18 are the IDAT chunk's CRC and 14 bytes of its data.
  truncated.resize(truncated.size() - 30);
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"16 bits per channel", makePng({"", 6, 4, 5, 5, false, false, 16})},
      {"interlaced", makePng({"", 6, 4, 5, 5, false, false, 8, 1})},
      {"a damaged checksum", damagedCrc},
      {"cut short", truncated},
      {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0}},
      {"nothing", {}},
  };
  for (const auto& c : cases) {
    PixelImage out;
    // A leftover width shows whether a refusal clears the output.
    out.width = 3;
    EXPECT_FALSE(decodePng(c.bytes, out)) << c.what;
    EXPECT_TRUE(out.empty() && out.rgba.empty()) << c.what;
  }
  // The codec hands what the decoder leaves to SDL2_image.
  for (const PngShape& shape : {PngShape{"16 bits", 6, 4, 5, 5, false, false, 16}, PngShape{"grey keyed", 0, 1, 13, 7, true}}) {
    const std::vector<std::uint8_t> png = makePng(shape);
    PixelImage ours;
    EXPECT_FALSE(decodePng(png, ours)) << shape.what;
    const PixelImage viaCodec = PngCodec::decode(png);
    EXPECT_EQ(viaCodec.width, shape.width) << shape.what;
    EXPECT_TRUE(viaCodec.rgba == referenceDecode(png)->rgba) << shape.what;
  }
}

}  // namespace
}  // namespace kd

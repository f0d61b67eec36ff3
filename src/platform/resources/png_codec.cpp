/*
 * Turns RGBA pixels into PNG bytes or files, and image bytes back into RGBA pixels. Both kinds of
 * pixel input meet in the row form of encode, which compresses the rows in one go and wraps them
 * in a signature and three chunks. Decoding tries the game's own PNG decoder first and opens
 * SDL2_image only when that declines, copying its surface into a PixelImage. Bad input and failed
 * library calls are thrown as ImageCodecError.
 */
#include "platform/resources/png_codec.h"

#include <SDL.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/resources/file_reader.h"
#include "platform/resources/image_library.h"
#include "platform/resources/png_decoder.h"

namespace kd {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

std::string sdlError() {
  const char* e = SDL_GetError();
  return e && *e ? std::string(e) : std::string("unknown error");
}

// Copies the surface into tightly packed RGBA; `loaded` stays the caller's to free. RGBA32 means
// the byte order R, G, B, A on any processor, which is what PixelImage holds.
PixelImage fromSurface(SDL_Surface* loaded) {
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) throw ImageCodecError("Can't convert image: " + sdlError());
  PixelImage image;
  image.width = rgba->w;
  image.height = rgba->h;
  image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  SDL_LockSurface(rgba.get());
  const size_t row = static_cast<size_t>(image.width) * 4;
  // Copied row by row because a surface's pitch may be wider than width * 4.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(image.rgba.data() + row * static_cast<size_t>(y),
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y), row);
  SDL_UnlockSurface(rgba.get());
  return image;
}

// encode copies width * 4 bytes a row without looking at the buffer's size, so a mismatch has to
// be caught here. A 2 x 3 image must hold exactly 24 bytes.
void checkImage(const PixelImage& image) {
  if (image.empty()) throw ImageCodecError("Can't encode an empty image");
  if (image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    throw ImageCodecError("Can't encode image: " + std::to_string(image.rgba.size()) + " bytes for " +
                          std::to_string(image.width) + "x" + std::to_string(image.height) + " pixels");
}

}  // namespace

namespace {

// PNG numbers have their highest byte first: 720 (0x2D0) is written as 00 00 02 D0.
void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A chunk: length, type, data, and the CRC of type and data.
void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data, size_t size) {
  // The length counts the data alone, not the type or the CRC.
  putBigEndian(out, static_cast<std::uint32_t>(size));
  // An index rather than a pointer, since the inserts below may move the buffer.
  const size_t typeAt = out.size();
  // The array's fifth character is the terminating zero, which stays out of the file.
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  putBigEndian(out, static_cast<std::uint32_t>(libdeflate_crc32(0, out.data() + typeAt, size + 4)));
}

}  // namespace

void PngRows::resize(int w, int h) {
  width = w;
  height = h;
  // pitch() reads the width, so that is set first. For 2 x 3 the pitch is 9, giving 27 bytes with
  // filter bytes at 0, 9 and 18.
  bytes.resize(pitch() * static_cast<size_t>(std::max(h, 0)));
  // Written every time: resizing zeroes only added bytes, and in a reused buffer old pixels may
  // lie where a filter byte now belongs.
  for (int y = 0; y < h; ++y) bytes[pitch() * static_cast<size_t>(y)] = 0;  // filter: none
}

std::vector<std::uint8_t> PngCodec::encode(const PixelImage& image) {
  checkImage(image);
  PngRows rows;
  rows.resize(image.width, image.height);
  const size_t row = static_cast<size_t>(image.width) * 4;
  // pixels() is already past the first filter byte, so steps of one pitch land on each row's first
  // pixel.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(rows.pixels() + rows.pitch() * static_cast<size_t>(y), image.rgba.data() + row * static_cast<size_t>(y), row);
  return encode(rows);
}

// The PNG container is written here and its pixels compressed by libdeflate at its fastest
// level, rows unfiltered: screenshots of flat art come out about as small as zlib's default
// level makes them, several times faster.
std::vector<std::uint8_t> PngCodec::encode(const PngRows& rows) {
  if (rows.width <= 0 || rows.height <= 0) throw ImageCodecError("Can't encode an empty image");
  if (rows.bytes.size() != rows.pitch() * static_cast<size_t>(rows.height))
    throw ImageCodecError("Can't encode image: " + std::to_string(rows.bytes.size()) + " bytes of rows for " +
                          std::to_string(rows.width) + "x" + std::to_string(rows.height) + " pixels");
  // Kept from call to call (screenshots come one after another, and fresh pages cost more than
  // reusing them) and left uninitialised: flat art packs to a small part of its bound, and only
  // the pages written are ever in memory. One a thread: pictures saved on a worker thread must
  // not pack into the buffer a screenshot is being packed into.
  thread_local std::unique_ptr<std::uint8_t[]> packed;
  thread_local size_t packedCapacity = 0;
  std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(libdeflate_alloc_compressor(1),
                                                                                            &libdeflate_free_compressor);
  if (!compressor) throw ImageCodecError("Can't encode image: out of memory");
  // The worst-case size, so the compressed rows fit whatever the picture holds.
  const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rows.bytes.size());
  // The buffer only grows. Its capacity is recorded after the allocation, so a failed one leaves
  // the two in step.
  if (bound > packedCapacity) {
    packed.reset(new std::uint8_t[bound]);
    packedCapacity = bound;
  }
  const size_t packedSize = libdeflate_zlib_compress(compressor.get(), rows.bytes.data(), rows.bytes.size(), packed.get(), bound);
  if (packedSize == 0) throw ImageCodecError("Can't encode image: compression failed");

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Beside the packed pixels go 8 bytes of signature, 13 of header and 12 around each of three
  // chunks: 57, within the 64 reserved.
  out.reserve(packedSize + 64);
  std::vector<std::uint8_t> header;
  putBigEndian(header, static_cast<std::uint32_t>(rows.width));
  putBigEndian(header, static_cast<std::uint32_t>(rows.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  putChunk(out, "IHDR", header.data(), header.size());
  putChunk(out, "IDAT", packed.get(), packedSize);
  putChunk(out, "IEND", nullptr, 0);
  return out;
}

namespace {

void writeBytes(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw ImageCodecError("Can't write file: " + file.string());
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so some write errors show only in the check after it.
  out.close();
  if (!out) throw ImageCodecError("Can't write file: " + file.string());
}

}  // namespace

// The encoding finishes before the file is opened, so an image that can't be encoded leaves an
// older file as it was.
void PngCodec::writeFile(const PixelImage& image, const std::filesystem::path& file) { writeBytes(encode(image), file); }

void PngCodec::writeFile(const PngRows& rows, const std::filesystem::path& file) { writeBytes(encode(rows), file); }

PixelImage PngCodec::decode(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) throw ImageCodecError("Can't decode image: no data");
  if (PixelImage image; decodePng(bytes, image)) return image;
  std::string error;
  const ImageLibrary* img = ImageLibrary::open(&error);
  if (!img) throw ImageCodecError("Can't decode image: " + error);
  // Reads straight from `bytes` without a copy, so they must stay in place until the load is done.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) throw ImageCodecError("Can't decode image: " + sdlError());
  // The 1 hands `rw` over: SDL2_image closes it whether or not the load succeeds.
  SurfacePtr loaded(img->loadRw(rw, 1));
  if (!loaded) throw ImageCodecError("Can't decode image: " + sdlError());
  return fromSurface(loaded.get());
}

PixelImage PngCodec::readFile(const std::filesystem::path& file) {
  std::string error;
  auto read = readContentFile(file, error);
  // Recognised by the opening words of the reader's error text, so the two must change together.
  // Other read failures are reported as a missing file.
  if (!read && error.rfind("is larger", 0) == 0) throw ImageCodecError("Can't read " + file.string() + ": it " + error);
  if (!read) throw ImageCodecError("File not found: " + file.string());
  std::vector<std::uint8_t> bytes(read->begin(), read->end());
  try {
    return decode(bytes);
  } catch (const ImageCodecError& e) {
    // decode sees only bytes, so the file's name is added here.
    throw ImageCodecError(std::string(e.what()) + " (" + file.filename().string() + ")");
  }
}

}  // namespace kd

#include "platform/resources/png_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/resources/file_reader.h"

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

// An SDL write stream that appends to a byte vector (SDL has no growable memory stream).
SDL_RWops* vectorWriter(std::vector<std::uint8_t>& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->hidden.unknown.data2 = nullptr;  // write position
  rw->size = [](SDL_RWops* ctx) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
    auto* v = static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1);
    auto pos = static_cast<Sint64>(reinterpret_cast<std::uintptr_t>(ctx->hidden.unknown.data2));
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? pos : static_cast<Sint64>(v->size());
    Sint64 next = base + offset;
    if (next < 0) return SDL_SetError("seek before the start");
    ctx->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(next));
    return next;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ctx, const void* ptr, size_t size, size_t num) -> size_t {
    auto* v = static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1);
    auto pos = reinterpret_cast<std::uintptr_t>(ctx->hidden.unknown.data2);
    size_t bytes = size * num;
    if (v->size() < pos + bytes) v->resize(pos + bytes);
    if (bytes) std::memcpy(v->data() + pos, ptr, bytes);
    ctx->hidden.unknown.data2 = reinterpret_cast<void*>(pos + bytes);
    return num;
  };
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  return rw;
}

PixelImage fromSurface(SDL_Surface* loaded) {
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) throw ImageCodecError("Can't convert image: " + sdlError());
  PixelImage image;
  image.width = rgba->w;
  image.height = rgba->h;
  image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  SDL_LockSurface(rgba.get());
  const size_t row = static_cast<size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y)
    std::memcpy(image.rgba.data() + row * static_cast<size_t>(y),
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y), row);
  SDL_UnlockSurface(rgba.get());
  return image;
}

void checkImage(const PixelImage& image) {
  if (image.empty()) throw ImageCodecError("Can't encode an empty image");
  if (image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    throw ImageCodecError("Can't encode image: " + std::to_string(image.rgba.size()) + " bytes for " +
                          std::to_string(image.width) + "x" + std::to_string(image.height) + " pixels");
}

SurfacePtr wrap(const PixelImage& image) {
  // SDL only reads through this surface while saving.
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                                  image.width * 4, SDL_PIXELFORMAT_RGBA32));
  if (!s) throw ImageCodecError("Can't encode image: " + sdlError());
  return s;
}

}  // namespace

std::vector<std::uint8_t> PngCodec::encode(const PixelImage& image) {
  checkImage(image);
  SurfacePtr surface = wrap(image);
  std::vector<std::uint8_t> out;
  SDL_RWops* rw = vectorWriter(out);
  if (!rw) throw ImageCodecError("Can't encode image: " + sdlError());
  if (IMG_SavePNG_RW(surface.get(), rw, 1) != 0) throw ImageCodecError("Can't encode image: " + sdlError());
  return out;
}

void PngCodec::writeFile(const PixelImage& image, const std::filesystem::path& file) {
  const std::vector<std::uint8_t> bytes = encode(image);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw ImageCodecError("Can't write file: " + file.string());
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw ImageCodecError("Can't write file: " + file.string());
}

PixelImage PngCodec::decode(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) throw ImageCodecError("Can't decode image: no data");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) throw ImageCodecError("Can't decode image: " + sdlError());
  SurfacePtr loaded(IMG_Load_RW(rw, 1));
  if (!loaded) throw ImageCodecError("Can't decode image: " + sdlError());
  return fromSurface(loaded.get());
}

PixelImage PngCodec::readFile(const std::filesystem::path& file) {
  std::string error;
  auto read = readContentFile(file, error);
  if (!read && error.rfind("is larger", 0) == 0) throw ImageCodecError("Can't read " + file.string() + ": it " + error);
  if (!read) throw ImageCodecError("File not found: " + file.string());
  std::vector<std::uint8_t> bytes(read->begin(), read->end());
  try {
    return decode(bytes);
  } catch (const ImageCodecError& e) {
    throw ImageCodecError(std::string(e.what()) + " (" + file.filename().string() + ")");
  }
}

}  // namespace kd

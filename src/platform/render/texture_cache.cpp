/*
 * Turns sprite files and in-memory pixel images into SDL textures and keeps them between frames. A
 * name leads through files_ to an entry in byFile_, loaded once, and sized() then picks which of
 * that entry's textures suits the drawn size. Images made at runtime go through pixels() instead,
 * and tinted() makes recoloured copies of a texture from either path. Lookups stamp what they use
 * with frame_; endFrame() moves frame_ on and destroys textures by those stamps, so a returned
 * pointer should be asked for again in the next frame, not kept.
 */
#include "platform/render/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/render/baked_sprites.h"
#include "platform/render/picture_prefetch.h"
#include "platform/render/runtime_sprites.h"
#include "platform/resources/asset_paths.h"
#include "platform/resources/image_library.h"
#include "platform/scene/scene_manager.h"

namespace kd {
namespace fs = std::filesystem;

namespace {

// Upper limit, in pixels, for the longer side of an SVG raster made in sized(), which lowers the
// size step until the raster fits.
constexpr int kMaxRasterSide = 4096;
// Counted in the frame numbers passed to endFrame(): an unused texture survives a gap of 120 and
// goes at 121.
constexpr std::uint64_t kPixelTextureKeepFrames = 120;

// Ignores case, so "A.SVG" counts too. The cast to unsigned char is needed because std::tolower is
// undefined for negative char values.
bool isSvg(const fs::path& file) {
  std::string ext = file.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".svg";
}

// The file a picture is decoded from: an SVG's baked picture when it has one, else the file.
fs::path decodeSource(const fs::path& file) {
  // An empty path passes straight through, so callers can hand over the result of a failed
  // findSprite() unchecked.
  if (file.empty() || !isSvg(file)) return file;
  fs::path baked = BakedSprites::pictureFor(file);
  return baked.empty() ? file : baked;
}

// What a 32-bit surface's pixels are like; other formats count as neither.
Coverage coverageOf(SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  // The pixel scan needs 4-byte pixels. A surface without an alpha mask, such as 24-bit RGB, is
  // reported opaque without a look at its pixels, and never uniform.
  if (f->BytesPerPixel != 4 || surface->w <= 0 || surface->h <= 0) return {f->Amask == 0, false};
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return {};
  const Coverage c = coverageOfPixels(surface->pixels, surface->w, surface->h, surface->pitch, f->Amask);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return c;
}

// A file the project's decoder does not take (JPEG, an SVG without its baked picture, PNG forms
// it leaves out), through SDL2_image.
SDL_Surface* loadWithImageLibrary(const fs::path& file) {
  std::vector<std::uint8_t> bytes;
  if (!readFileBytes(file, bytes)) {
    // Failures are left in SDL's error string because load() builds its log message from
    // SDL_GetError().
    SDL_SetError("can't read %s", file.filename().string().c_str());
    return nullptr;
  }
  std::string error;
  const ImageLibrary* img = ImageLibrary::open(&error);
  if (!img) {
    SDL_SetError("%s", error.c_str());
    return nullptr;
  }
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The stream reads from `bytes` without copying, so decoding has to finish before this function
  // returns. The 1 makes the loader close the stream, also when it fails.
  return stream ? img->loadRw(stream, 1) : nullptr;
}

}  // namespace

// A tint last used in frame 10 is still there in frame 12 and is destroyed in frame 13.
constexpr std::uint64_t kTintKeepFrames = 2;  // an animated tint must not pile up copies

TextureCache::TextureCache(SDL_Renderer* renderer, Engine& engine) : renderer_(renderer), engine_(engine) {
  SDL_RendererInfo info;
  // Stays false without a renderer, or when SDL can't describe it.
  software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

TextureCache::~TextureCache() {
  // Textures are destroyed through byFile_ only; files_ merely points at the same entries, and
  // going through it would destroy a shared picture twice. The renderer must still exist here,
  // since SDL_DestroyRenderer frees its textures itself.
  for (auto& [file, entry] : byFile_)
    for (auto& [step, t] : entry.buckets)
      if (t.texture) SDL_DestroyTexture(t.texture);
  for (auto& [key, entry] : pixels_) SDL_DestroyTexture(entry.texture.texture);
  for (auto& [key, entry] : tints_) SDL_DestroyTexture(entry.texture.texture);
  if (softDot_.texture) SDL_DestroyTexture(softDot_.texture);
}

// A white disc with a soft rim, built on the first call and kept until the cache is destroyed. A
// failure is not recorded, so the next call tries again.
const Texture* TextureCache::softDot() {
  if (!softDot_.texture) {
    constexpr int kSide = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        // Takes the pixel's centre and maps it to -1..1: x = 0 gives -0.984 and x = 63 gives
        // 0.984, which keeps the dot symmetric.
        const float dx = (static_cast<float>(x) + 0.5f) / kSide * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kSide * 2 - 1;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Full strength out to d = 0.375, then falling to 0 at d = 1; the corners, where d exceeds
        // 1, are clamped to 0.
        const float a = std::clamp((1 - d) * 1.6f, 0.0f, 1.0f);
        auto* px = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        // The colour stays white even where alpha is 0, so linear filtering at the rim mixes in no
        // dark fringe.
        px[0] = px[1] = px[2] = 255;
        // A smoothstep curve that flattens both ends of the fall-off. At d = 0.6875, a is 0.5 and
        // alpha comes out as 128.
        px[3] = static_cast<std::uint8_t>(std::lround(a * a * (3 - 2 * a) * 255));
      }
    SDL_UnlockSurface(s);
    softDot_ = upload(s, 1);
    SDL_FreeSurface(s);
  }
  return softDot_.texture ? &softDot_ : nullptr;
}

fs::path TextureCache::findSprite(const fs::path& folder, const std::string& name) {
  if (name.empty()) return {};
  fs::path p(name);
  // An absolute name would replace the folder in `folder / p`, and a ".." part could climb out of
  // it, so both count as not found.
  if (p.is_absolute()) return {};
  for (const auto& part : p)
    if (part == "..") return {};
  std::error_code ec;
  fs::path full = folder / p;
  if (fs::is_regular_file(full, ec)) return full;
  // Only a name without an extension is tried with the known ones, in this order: "icon" finds
  // icon.svg before icon.png, while "icon.v2" already has an extension and must exist as written.
  if (!p.has_extension())
    for (const char* ext : {".svg", ".png", ".jpg"}) {
      fs::path candidate = folder / (name + ext);
      if (fs::is_regular_file(candidate, ec)) return candidate;
    }
  return {};
}

// Names the path that load() tries first, so a picture decoded ahead under it is the one load()
// asks PicturePrefetch for. Nothing is loaded here, and the result is empty when no file is found.
fs::path TextureCache::spriteSource(const std::string& name) { return decodeSource(findSprite(AssetPaths::resolve("sprites"), name)); }

fs::path TextureCache::textureFileSource(const std::string& name) {
  // The folders must be searched in the same order as in textureFile(), or this would name a
  // different file from the one drawn.
  fs::path file = findSprite(AssetPaths::resolve("sprites"), name);
  if (file.empty()) file = findSprite(AssetPaths::resolve("packaged"), name);
  return decodeSource(file);
}

void TextureCache::missing(const std::string& what) {
  // The set holds whole messages, so a problem met on every frame is logged once, but the same
  // file with another SDL error is logged again.
  if (reported_.insert(what).second) Log::error(what);
}

Texture TextureCache::upload(SDL_Surface* surface, float aspect) { return upload(surface, aspect, coverageOf(surface)); }

// Copies the surface's pixels; the surface remains the caller's to free. On failure the result has
// a null texture, which callers test.
Texture TextureCache::upload(SDL_Surface* surface, float aspect, Coverage coverage) {
  Texture t;
  t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  if (!t.texture) return t;
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
  t.width = surface->w;
  t.height = surface->h;
  // Passed in rather than worked out from the surface, which may hold only the visible part of a
  // trimmed picture or a raster with rounded sides.
  t.aspect = aspect;
  t.opaque = coverage.opaque;
  t.uniform = coverage.uniform;
  return t;
}

const Texture* TextureCache::sprite(const std::string& name, Vec2 drawnPixels, bool trimmedOk) {
  // Runtime sprites are asked first on each call, so one registered later takes over a name
  // already cached from disk.
  const RuntimeSprites& runtime = engine_.service<RuntimeSprites>();
  if (auto made = runtime.find(name)) return pixels(made);
  if (auto file = runtime.findFile(name)) return fileTexture(*file, drawnPixels, trimmedOk);
  // The prefix keeps sprite names apart from texture names, since the same name can lead to
  // different files: textureFile() also searches "packaged".
  std::string key = "sprite:" + name;
  if (auto it = files_.find(key); it != files_.end()) return sized(*it->second, drawnPixels, trimmedOk);
  if (unknown_.contains(key)) return nullptr;
  fs::path file = findSprite(AssetPaths::resolve("sprites"), name);
  if (file.empty()) {
    // Remembered so that a name without a file doesn't search the disk on every frame.
    unknown_.insert(key);
    missing("Sprite not found: " + name);
    return nullptr;
  }
  return fromFile(key, file, drawnPixels, trimmedOk);
}

const Texture* TextureCache::textureFile(const std::string& name, Vec2 drawnPixels) {
  std::string key = "texture:" + name;
  if (auto it = files_.find(key); it != files_.end()) return sized(*it->second, drawnPixels, false);
  if (unknown_.contains(key)) return nullptr;
  fs::path file = findSprite(AssetPaths::resolve("sprites"), name);
  if (file.empty()) file = findSprite(AssetPaths::resolve("packaged"), name);
  if (file.empty()) {
    unknown_.insert(key);
    missing("Texture not found: " + name);
    return nullptr;
  }
  return fromFile(key, file, drawnPixels, false);
}

const Texture* TextureCache::fileTexture(const FileTexture& picture, Vec2 drawnPixels, bool trimmedOk) {
  // Shares files_ and unknown_ with the "sprite:" and "texture:" keys, so a fileKey() result must
  // never equal one of those.
  const std::string key = fileKey(picture);
  if (auto it = files_.find(key); it != files_.end()) return sized(*it->second, drawnPixels, trimmedOk);
  if (unknown_.contains(key)) return nullptr;
  std::error_code ec;
  if (!fs::is_regular_file(picture.file, ec)) {
    unknown_.insert(key);
    missing("Picture file not found: " + picture.file.string());
    return nullptr;
  }
  return fromFile(key, picture.file, drawnPixels, trimmedOk);
}

const Texture* TextureCache::fromFile(const std::string& key, const fs::path& file, Vec2 drawnPixels, bool trimmedOk) {
  // A sprite and a raw image's texture of the same file share one picture.
  auto [it, fresh] = byFile_.try_emplace(file.lexically_normal().string());
  FileEntry& entry = it->second;
  // A failed load leaves its entry in place with `loaded` false. Later calls then get null from
  // sized() without decoding the file again, for as long as the entry is kept.
  if (fresh) entry.loaded = load(entry, file);
  // Stores a bare pointer, so byFile_ must be a container whose elements don't move, and names
  // must leave files_ before their entry leaves byFile_.
  files_.emplace(key, &entry);
  return sized(entry, drawnPixels, trimmedOk);
}

bool TextureCache::load(FileEntry& entry, const fs::path& file) {
  entry.svg = isSvg(file);
  // Only SVGs are read again later, when sized() rasterises a larger step. This is the SVG itself,
  // not its baked picture.
  if (entry.svg) entry.file = file;
  // Counts attempts, so files that fail to load are included.
  ++decodes_;
  // The baked picture of an SVG first, then the file itself.
  const fs::path baked = entry.svg ? BakedSprites::pictureFor(file) : fs::path();
  Texture t;
  for (const fs::path& source : {baked, file}) {
    if (source.empty()) continue;
    // Takes the picture decoded ahead of time if there is one; otherwise it is decoded here, while
    // the caller waits.
    std::optional<DecodedPicture> ahead = engine_.service<PicturePrefetch>().take(source);
    const DecodedPicture decoded = ahead ? std::move(*ahead) : decodePictureFile(source);
    if (decoded.ok) {
      // The size of the whole picture, before trimming. For an SVG drawn from its baked picture it
      // is the baked size, and sized() measures enlargement against it.
      entry.nativeWidth = decoded.width;
      entry.nativeHeight = decoded.height;
      t = upload(decoded);
      if (!t.texture) {
        missing("Can't make a texture of " + file.filename().string() + ": " + SDL_GetError());
        // A source that can't be decoded leads on to the next one, but a failed texture ends the
        // load.
        return false;
      }
      break;
    }
    // Both loaders are tried on one source before the next source, so the image library gets the
    // baked picture before the project's decoder gets the SVG.
    SDL_Surface* surface = loadWithImageLibrary(source);
    if (!surface) continue;
    entry.nativeWidth = surface->w;
    entry.nativeHeight = surface->h;
    t = upload(surface, surface->h > 0 ? static_cast<float>(surface->w) / static_cast<float>(surface->h) : 1.0f);
    SDL_FreeSurface(surface);
    if (!t.texture) {
      missing("Can't make a texture of " + file.filename().string() + ": " + SDL_GetError());
      return false;
    }
    break;
  }
  if (!t.texture) {
    missing("Can't load sprite " + file.filename().string() + ": " + SDL_GetError());
    return false;
  }
  // Bucket 0 is the picture at its native size. Positive keys are larger SVG rasters made by
  // sized(), and -1 is the whole copy made by untrimmed().
  entry.buckets[0] = t;
  return true;
}

Texture TextureCache::upload(const DecodedPicture& picture) {
  const PixelImage& px = picture.pixels;
  // The surface borrows the vector's memory, so `picture` must outlive it, and freeing the surface
  // leaves the pixels alone. The const_cast is for SDL's signature; the pixels are only read.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(px.rgba.data()), px.width, px.height, 32,
                                                            px.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return {};
  const float aspect = picture.height > 0 ? static_cast<float>(picture.width) / static_cast<float>(picture.height) : 1.0f;
  Texture t = upload(surface, aspect, Coverage{picture.opaque, picture.uniform});
  SDL_FreeSurface(surface);
  if (t.texture && picture.trimmed()) {
    const float w = static_cast<float>(picture.width), h = static_cast<float>(picture.height);
    // Bounds are fractions of the whole picture, y counted from the top. A 100 x 60 part at (50,
    // 20) of a 200 x 100 picture gives (0.25, 0.2) to (0.75, 0.8).
    t.contentMin = {static_cast<float>(picture.partX) / w, static_cast<float>(picture.partY) / h};
    t.contentMax = {static_cast<float>(picture.partX + picture.partWidth) / w, static_cast<float>(picture.partY + picture.partHeight) / h};
  }
  return t;
}

const Texture* TextureCache::sized(FileEntry& entry, Vec2 drawnPixels, bool trimmedOk) {
  // Stamped before any early return, so a failed entry that is still being asked for also counts
  // as used.
  entry.lastUsed = frame_;
  if (!entry.loaded || entry.buckets.empty()) return nullptr;
  // This reference is used after new buckets are inserted below, so the bucket container must keep
  // references valid on insertion.
  Texture& own = entry.buckets[0];
  // Its own picture, whole for callers that draw whole pictures.
  auto native = [&]() -> const Texture* { return own.trimmed() && !trimmedOk ? untrimmed(entry) : &own; };
  // One flat colour looks the same stretched to any size: the plain square behind full-screen
  // panels would otherwise be rasterised at 1448 x 1448 (8 MB, and as much again tinted).
  if (!entry.svg || entry.nativeWidth <= 0 || entry.nativeHeight <= 0 || own.uniform) return native();

  // Drawn at its own size or smaller, an SVG is copied from its own picture; larger, from the
  // size step that covers the drawn size.
  float need = std::max(std::fabs(drawnPixels.x) / static_cast<float>(entry.nativeWidth),
                        std::fabs(drawnPixels.y) / static_cast<float>(entry.nativeHeight));
  // Each step enlarges by the square root of 2, which limits how many rasters a growing element
  // creates. A need of 3 gives 3.17, so step 4 and scale 4. The 1e-3 absorbs rounding: a need of
  // 2.0001 stays at step 2 instead of jumping to 3.
  int step = need > 1 ? static_cast<int>(std::ceil(2.0 * std::log2(need) - 1e-3)) : 0;
  // For a longer side of 1000 this is 4.096, so step 5 (scale 5.66) drops to step 4 and a
  // 4000-pixel side. A picture already over the limit falls to step 0 and is stretched from its
  // own texture.
  const float maxScale = static_cast<float>(kMaxRasterSide) / static_cast<float>(std::max(entry.nativeWidth, entry.nativeHeight));
  while (step > 0 && std::pow(2.0f, static_cast<float>(step) / 2) > maxScale) --step;
  if (step <= 0) return native();
  if (auto found = entry.buckets.find(step); found != entry.buckets.end()) return found->second.texture ? &found->second : native();
  Texture& made = entry.buckets[step];  // a failed step stays empty and is not tried again
  const float scale = std::pow(2.0f, static_cast<float>(step) / 2);
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(entry.nativeWidth) * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(entry.nativeHeight) * scale)));
  std::vector<std::uint8_t> bytes;
  if (!readFileBytes(entry.file, bytes) || bytes.empty()) return native();
  // This loader leaves the stream open: close it ourselves.
  const ImageLibrary* img = ImageLibrary::open(nullptr);
  if (!img) return native();
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* surface = stream ? img->loadSizedSvgRw(stream, w, h) : nullptr;
  if (stream) SDL_RWclose(stream);
  if (!surface) return native();
  // The raster shows the whole picture, so it suits callers with or without trimmedOk. Passing
  // own.aspect keeps the rounding of w and h out of the proportions.
  made = upload(surface, own.aspect);
  SDL_FreeSurface(surface);
  return made.texture ? &made : native();
}

// Pastes the trimmed picture back at its place in a transparent one of full size, once per entry.
// Returns null on failure, so the trimmed part is never handed out as if it were the whole.
const Texture* TextureCache::untrimmed(FileEntry& entry) {
  constexpr int kWholeStep = -1;  // the bucket of the whole picture made from a trimmed one
  const Texture& own = entry.buckets[0];
  if (auto found = entry.buckets.find(kWholeStep); found != entry.buckets.end())
    return found->second.texture ? &found->second : nullptr;
  Texture& made = entry.buckets[kWholeStep];  // a failure stays empty and is not tried again
  SDL_Texture* whole = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, entry.nativeWidth, entry.nativeHeight);
  if (!whole) return nullptr;
  // The visible part copied into a transparent picture of the whole size, blending off.
  SDL_Texture* previousTarget = SDL_GetRenderTarget(renderer_);
  SDL_Rect clip{};
  SDL_RenderGetClipRect(renderer_, &clip);
  // Needed besides the rectangle, which is also empty when clipping is off; setting that empty
  // rectangle again would clip everything away.
  const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
  bool ok = SDL_SetRenderTarget(renderer_, whole) == 0;
  if (ok) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    // The contents of a new target texture are undefined, so the margins around the pasted part
    // must be cleared.
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const float w = static_cast<float>(entry.nativeWidth), h = static_cast<float>(entry.nativeHeight);
    // Turns the fractions back into the whole pixels they came from; rounding matters because
    // 49.9999 would otherwise be cut to 49.
    const SDL_Rect dst{static_cast<int>(std::lround(own.contentMin.x * w)), static_cast<int>(std::lround(own.contentMin.y * h)),
                       own.width, own.height};
    // Blending onto the transparent background would multiply the colours by alpha here and again
    // when drawn, darkening soft edges. The mode is put back afterwards because this texture is
    // also drawn directly.
    SDL_SetTextureBlendMode(own.texture, SDL_BLENDMODE_NONE);
    ok = SDL_RenderCopy(renderer_, own.texture, nullptr, &dst) == 0;
    SDL_SetTextureBlendMode(own.texture, SDL_BLENDMODE_BLEND);
  }
  // Restored on failure as well, since this can run in the middle of drawing a frame. The clip
  // follows the target because switching targets can change it.
  SDL_SetRenderTarget(renderer_, previousTarget);
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
  if (!ok) {
    SDL_DestroyTexture(whole);
    return nullptr;
  }
  SDL_SetTextureBlendMode(whole, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(whole, SDL_ScaleModeLinear);
  // Carries over the aspect and the opaque and uniform flags; the handle, size and content bounds
  // are then replaced.
  made = own;
  made.texture = whole;
  made.width = entry.nativeWidth;
  made.height = entry.nativeHeight;
  made.contentMin = {0, 0};
  made.contentMax = {1, 1};
  return &made;
}

// Narrows a rectangle meant for the whole picture to the part its texture holds. The rectangle's y
// points up while content bounds count from the top, so contentMax.y gives the lower edge: for (0,
// 0) to (200, 100) and content (0.25, 0.1) to (0.75, 0.6), the result is (50, 40) to (150, 90).
void shrinkToContent(Vec2& min, Vec2& max, const Texture& texture) {
  const Vec2 size = max - min;
  const Vec2 low{min.x + size.x * texture.contentMin.x, max.y - size.y * texture.contentMax.y};
  const Vec2 high{min.x + size.x * texture.contentMax.x, max.y - size.y * texture.contentMin.y};
  min = low;
  max = high;
}

const Texture* TextureCache::pixels(const std::shared_ptr<const PixelImage>& image) {
  // The upload reads width * height * 4 bytes straight from the buffer, so a buffer of any other
  // size is refused.
  if (!image || image->empty() ||
      image->rgba.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4)
    return nullptr;
  auto it = pixels_.find(image.get());
  // Entries are keyed by address and don't keep the image alive, so a new image may sit where a
  // dead one was; comparing the owner catches that. Pixels changed inside the same image are not
  // noticed.
  if (it != pixels_.end() && it->second.image.lock() != image) {
    SDL_DestroyTexture(it->second.texture.texture);
    pixels_.erase(it);
    it = pixels_.end();
  }
  if (it == pixels_.end()) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image->rgba.data()), image->width,
                                                              image->height, 32, image->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    Texture t = upload(surface, static_cast<float>(image->width) / static_cast<float>(image->height));
    SDL_FreeSurface(surface);
    if (!t.texture) return nullptr;
    it = pixels_.emplace(image.get(), PixelEntry{image, t, frame_}).first;
  }
  it->second.lastUsed = frame_;
  return &it->second.texture;
}

const Texture* TextureCache::tinted(const Texture& texture, SDL_Color tint) {
  if (!texture.texture) return nullptr;
  // The tint's alpha is neither in the key nor in the copy, so the caller has to apply it when
  // drawing.
  const std::uint32_t rgb = static_cast<std::uint32_t>(tint.r) << 16 | static_cast<std::uint32_t>(tint.g) << 8 | tint.b;
  auto key = std::make_tuple(texture.texture, texture.width, texture.height, rgb);
  if (auto it = tints_.find(key); it != tints_.end()) {
    it->second.lastUsed = frame_;
    return &it->second.texture;
  }
  // Copied once through the renderer with the colour modulation, blending off so alpha is kept.
  Texture made = texture;
  // The copy has the same pixel size, so the aspect and content bounds taken over from the source
  // still hold.
  made.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, texture.width, texture.height);
  if (!made.texture) return nullptr;
  SDL_Texture* previousTarget = SDL_GetRenderTarget(renderer_);
  SDL_Rect clip{};
  SDL_RenderGetClipRect(renderer_, &clip);
  const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
  bool ok = SDL_SetRenderTarget(renderer_, made.texture) == 0;
  if (ok) {
    SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture.texture, tint.r, tint.g, tint.b);
    // Fills the whole target, so no clear is needed first. Modulation multiplies each channel: 200
    // under a tint of 128 becomes about 100.
    ok = SDL_RenderCopy(renderer_, texture.texture, nullptr, nullptr) == 0;
    // The source texture is shared, so a modulation left on it would colour later untinted draws.
    SDL_SetTextureColorMod(texture.texture, 255, 255, 255);
    SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_BLEND);
  }
  SDL_SetRenderTarget(renderer_, previousTarget);
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
  if (!ok) {
    SDL_DestroyTexture(made.texture);
    return nullptr;
  }
  SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(made.texture, SDL_ScaleModeLinear);
  // Stored only on success, so a failed copy is tried again at the next call.
  return &(tints_[key] = TintEntry{made, frame_}).texture;
}

void TextureCache::dropFilesUnusedSince(std::uint64_t frame) {
  // Names go first, because this loop reads the entries they point to; erasing from byFile_ first
  // would leave those pointers dangling. An entry stamped exactly `frame` stays.
  for (auto it = files_.begin(); it != files_.end();)
    it = it->second->lastUsed < frame ? files_.erase(it) : std::next(it);
  for (auto it = byFile_.begin(); it != byFile_.end();) {
    if (it->second.lastUsed >= frame) {
      ++it;
      continue;
    }
    for (auto& [step, t] : it->second.buckets) {
      if (!t.texture) continue;
      // A tinted copy of the dropped picture goes with it.
      for (auto tint = tints_.begin(); tint != tints_.end();)
        if (std::get<0>(tint->first) == t.texture) {
          // Its key holds the source texture's address, which may be given to another picture
          // after the source is destroyed.
          SDL_DestroyTexture(tint->second.texture.texture);
          tint = tints_.erase(tint);
        } else {
          ++tint;
        }
      SDL_DestroyTexture(t.texture);
    }
    it = byFile_.erase(it);
  }
}

void TextureCache::endFrame(std::uint64_t drawnFrame) {
  // Must be read before frame_ moves on: compared with the new number, pictures used by the frame
  // just drawn would look unused and be dropped.
  const std::uint64_t drawing = frame_;  // what the frame just drawn stamped on what it used
  frame_ = drawnFrame;
  const int scene = engine_.scenes().activeSceneId();
  if (scene != scene_) {
    // On a scene change, file pictures the last frame didn't use are dropped, while those it did
    // use stay loaded. With scene_ still at -1 there is no earlier scene to clean up after, so the
    // id is only recorded.
    if (scene_ != -1) dropFilesUnusedSince(drawing);
    scene_ = scene;
  }
  for (auto it = tints_.begin(); it != tints_.end();) {
    // The subtraction is unsigned, so frame numbers must not go backwards: a stamp ahead of frame_
    // would wrap to a huge age and drop the entry.
    if (frame_ - it->second.lastUsed > kTintKeepFrames) {
      SDL_DestroyTexture(it->second.texture.texture);
      it = tints_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = pixels_.begin(); it != pixels_.end();) {
    // A texture whose image is gone is dropped at once. One merely unused for long is dropped too,
    // and pixels() uploads it again if it is needed.
    if (it->second.image.expired() || frame_ - it->second.lastUsed > kPixelTextureKeepFrames) {
      SDL_DestroyTexture(it->second.texture.texture);
      it = pixels_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace kd

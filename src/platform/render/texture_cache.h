#pragma once
// Textures of one SDL renderer: sprites from assets/sprites, runtime sprites and pixel images.
// PNG sprites load as they are. An SVG sprite comes from its PNG baked at build time (see
// BakedSprites) and is drawn from that texture at its own size or smaller; only when it is drawn
// larger than its own size (a big window) is the SVG rasterised, in steps of a factor of 1.41,
// each step once, unless the picture is one flat colour. An SVG without a baked picture is
// rasterised once at its own size. Pictures without any transparent pixel are marked opaque,
// so they can be copied without blending.
// A sprite name is looked up in the file system once and each file decoded once while a scene
// shows it (PNG through the project's own decoder, other files through SDL2_image); the
// decoded pixels are freed once uploaded; textures no longer used are dropped. A picture drawn
// from its file (FileTexture) is held the same way, by its file. A file decoded
// ahead on a worker thread (PicturePrefetch) is taken from there.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/decoded_picture.h"
#include "platform/resources/file_texture.h"
#include "platform/resources/pixel_image.h"

namespace kd {

class Engine;

struct Texture {
  SDL_Texture* texture = nullptr;
  int width = 0;   // texels
  int height = 0;
  float aspect = 1;  // the picture's own width / height
  bool opaque = false;  // every texel fully opaque: a copy at full alpha needs no blending
  bool uniform = false;  // every texel the same colour: drawn larger, it needs no larger picture
  // The part of the whole picture this texture holds (u right, v down): a picture whose visible
  // part is a small share of it keeps only that part, with the transparent border left out.
  Vec2 contentMin{0, 0};
  Vec2 contentMax{1, 1};
  bool trimmed() const { return contentMin.x > 0 || contentMin.y > 0 || contentMax.x < 1 || contentMax.y < 1; }
};

// Shrinks the rect [min, max] (y up) a whole picture is drawn over to the part `texture` holds.
void shrinkToContent(Vec2& min, Vec2& max, const Texture& texture);

class TextureCache {
 public:
  TextureCache(SDL_Renderer* renderer, Engine& engine);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The sprite `name` drawn over about `drawnPixels` screen pixels; null (logged once) when
  // there is no such runtime sprite or file. With `trimmedOk` the texture may hold only the
  // picture's visible part (see Texture::contentMin; the caller draws it with shrinkToContent);
  // without, it is the whole picture (made once from the trimmed one when needed).
  const Texture* sprite(const std::string& name, Vec2 drawnPixels, bool trimmedOk = false);
  // A texture file for raw images: assets/sprites, then assets/packaged.
  const Texture* textureFile(const std::string& name, Vec2 drawnPixels);
  // A picture drawn from its file (FileTexture): decoded when first drawn, kept like a sprite's file.
  const Texture* fileTexture(const FileTexture& picture, Vec2 drawnPixels, bool trimmedOk = false);
  const Texture* pixels(const std::shared_ptr<const PixelImage>& image);
  // `texture` with its colours multiplied by `tint` (alpha kept), made once and kept while it is
  // drawn. Only the software renderer asks for it: its tinted copies are several times slower
  // than plain ones, so a picture that stays tinted (a pale patient) is tinted once instead.
  const Texture* tinted(const Texture& texture, SDL_Color tint);
  bool software() const { return software_; }
  // A soft white disc: particles without a sprite.
  const Texture* softDot();

  // Called once a drawn frame: forgets pixel images unused for a while, and after the first
  // frame drawn in a newly loaded scene, the pictures that frame did not draw (the scene before's).
  // A dropped picture the new scene shows later is decoded again then.
  void endFrame(std::uint64_t drawnFrame);

  // True when `name` was looked up already (found or not): decoding it ahead would be wasted.
  bool knowsSprite(const std::string& name) const { return knows("sprite:" + name); }
  bool knowsTextureFile(const std::string& name) const { return knows("texture:" + name); }
  bool knowsFileTexture(const FileTexture& picture) const { return knows(fileKey(picture)); }

  // Picture files decoded so far (diagnostics and tests: each file is decoded once).
  int decodes() const { return decodes_; }

  static std::filesystem::path findSprite(const std::filesystem::path& folder, const std::string& name);
  // The file a sprite / a raw image's texture file of this name is decoded from (an SVG's baked
  // picture when it has one); empty when there is no such file. For decoding ahead.
  static std::filesystem::path spriteSource(const std::string& name);
  static std::filesystem::path textureFileSource(const std::string& name);

 private:
  struct FileEntry {
    bool loaded = false;  // false: the file could not be read (reported once)
    bool svg = false;
    std::filesystem::path file;  // the SVG source, rasterised again only for larger sizes
    int nativeWidth = 0;
    int nativeHeight = 0;
    std::map<int, Texture> buckets;  // size step -> texture (0: native size)
    std::uint64_t lastUsed = 0;
  };
  struct TintEntry {
    Texture texture;
    std::uint64_t lastUsed = 0;
  };
  struct PixelEntry {
    std::weak_ptr<const PixelImage> image;
    Texture texture;
    std::uint64_t lastUsed = 0;
  };
  const Texture* fromFile(const std::string& key, const std::filesystem::path& file, Vec2 drawnPixels, bool trimmedOk);
  const Texture* sized(FileEntry& entry, Vec2 drawnPixels, bool trimmedOk);
  const Texture* untrimmed(FileEntry& entry);
  bool load(FileEntry& entry, const std::filesystem::path& file);
  Texture upload(SDL_Surface* surface, float aspect);
  Texture upload(SDL_Surface* surface, float aspect, Coverage coverage);
  Texture upload(const DecodedPicture& picture);
  void missing(const std::string& what);
  static std::string fileKey(const FileTexture& picture) { return "file:" + picture.file.lexically_normal().string(); }
  bool knows(const std::string& key) const { return files_.contains(key) || unknown_.contains(key); }
  void dropFilesUnusedSince(std::uint64_t frame);

  SDL_Renderer* renderer_;
  Engine& engine_;
  std::map<std::string, FileEntry> byFile_;                // by file path
  std::map<std::string, FileEntry*, std::less<>> files_;  // by "sprite:name" / "texture:name"
  std::set<std::string, std::less<>> unknown_;            // names no file was found for
  std::map<const PixelImage*, PixelEntry> pixels_;
  std::map<std::tuple<SDL_Texture*, int, int, std::uint32_t>, TintEntry> tints_;
  bool software_ = false;
  std::set<std::string> reported_;
  Texture softDot_;
  std::uint64_t frame_ = 0;
  int decodes_ = 0;
  int scene_ = -1;  // the scene id of the last drawn frame
};

}  // namespace kd

#pragma once
// Sprites made at run time: from pixels (a photo) or from a picture file outside assets/sprites
// (a picture read from the packaged folder, drawn from its file: see FileTexture). A sprite put
// here under a name is what an Image whose sprite has that name shows; it wins over a file of
// the same name in assets/sprites.
//
//   image->sprite = engine.service<RuntimeSprites>().put("MainBG", request->texture());
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/core/asset_ref.h"
#include "platform/resources/file_texture.h"
#include "platform/resources/pixel_image.h"

namespace kd {

class Engine;

class RuntimeSprites {
 public:
  explicit RuntimeSprites(Engine&) {}

  // Puts (or replaces) the pixels under `name` and returns the sprite that names them.
  Sprite put(const std::string& name, std::shared_ptr<const PixelImage> pixels);
  // Puts (or replaces) the picture file under `name` and returns the sprite that names it.
  Sprite put(const std::string& name, std::shared_ptr<const FileTexture> file);
  // The pixels under `name`, or null.
  std::shared_ptr<const PixelImage> find(const std::string& name) const;
  // The picture file under `name`, or null.
  std::shared_ptr<const FileTexture> findFile(const std::string& name) const;
  bool contains(const std::string& name) const { return sprites_.contains(name) || files_.contains(name); }
  void remove(const std::string& name) {
    sprites_.erase(name);
    files_.erase(name);
    ++version_;
  }
  size_t size() const { return sprites_.size() + files_.size(); }
  // Counts the changes, so a drawn frame can tell that a sprite's pixels may differ.
  std::uint64_t version() const { return version_; }

 private:
  std::map<std::string, std::shared_ptr<const PixelImage>, std::less<>> sprites_;
  std::map<std::string, std::shared_ptr<const FileTexture>, std::less<>> files_;
  std::uint64_t version_ = 0;
};

}  // namespace kd

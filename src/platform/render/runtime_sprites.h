#pragma once
// Sprites made at run time from pixels (a picture read from the packaged folder, a photo). A
// sprite put here under a name is what an Image whose sprite has that name shows; it wins over
// a file of the same name in assets/sprites.
//
//   image->sprite = engine.service<RuntimeSprites>().put("MainBG", request->image());
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/core/asset_ref.h"
#include "platform/resources/pixel_image.h"

namespace kd {

class Engine;

class RuntimeSprites {
 public:
  explicit RuntimeSprites(Engine&) {}

  // Puts (or replaces) the pixels under `name` and returns the sprite that names them.
  Sprite put(const std::string& name, std::shared_ptr<const PixelImage> pixels);
  // The pixels under `name`, or null.
  std::shared_ptr<const PixelImage> find(const std::string& name) const;
  void remove(const std::string& name) {
    sprites_.erase(name);
    ++version_;
  }
  size_t size() const { return sprites_.size(); }
  // Counts the changes, so a drawn frame can tell that a sprite's pixels may differ.
  std::uint64_t version() const { return version_; }

 private:
  std::map<std::string, std::shared_ptr<const PixelImage>, std::less<>> sprites_;
  std::uint64_t version_ = 0;
};

}  // namespace kd

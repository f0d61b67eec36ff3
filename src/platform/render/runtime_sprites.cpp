/*
 * Maps names to shared pictures; putting null takes the name out, and each put raises the version
 * that drawn frames compare.
 */
#include "platform/render/runtime_sprites.h"

namespace kd {

Sprite RuntimeSprites::put(const std::string& name, std::shared_ptr<const PixelImage> pixels) {
  if (pixels) sprites_[name] = std::move(pixels);
  else sprites_.erase(name);
  ++version_;
  return Sprite{name};
}

std::shared_ptr<const PixelImage> RuntimeSprites::find(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

}  // namespace kd

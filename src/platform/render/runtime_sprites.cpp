/*
 * Keeps run-time pictures in two maps, pixels and picture files; each put clears the name from the
 * other map first, so a name is never in both.
 */
#include "platform/render/runtime_sprites.h"

namespace kd {

Sprite RuntimeSprites::put(const std::string& name, std::shared_ptr<const PixelImage> pixels) {
  files_.erase(name);
  // Null pixels take the name away; the version still goes up.
  if (pixels) sprites_[name] = std::move(pixels);
  else sprites_.erase(name);
  ++version_;
  return Sprite{name};
}

Sprite RuntimeSprites::put(const std::string& name, std::shared_ptr<const FileTexture> file) {
  sprites_.erase(name);
  if (file) files_[name] = std::move(file);
  else files_.erase(name);
  ++version_;
  return Sprite{name};
}

std::shared_ptr<const FileTexture> RuntimeSprites::findFile(const std::string& name) const {
  auto it = files_.find(name);
  return it == files_.end() ? nullptr : it->second;
}

std::shared_ptr<const PixelImage> RuntimeSprites::find(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

}  // namespace kd

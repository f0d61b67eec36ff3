#pragma once
// A reference to an asset file by name (a sprite, an audio clip, an animation controller).
// Scene files write it as the file name; the facility that uses it loads and caches the file.
#include <string>

namespace kd {

template <class Tag>
struct AssetRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const AssetRef&) const = default;
};

struct SpriteTag {};
struct AudioClipTag {};
struct ControllerTag {};
struct TextureTag {};
using Sprite = AssetRef<SpriteTag>;
using AudioClipRef = AssetRef<AudioClipTag>;
using ControllerRef = AssetRef<ControllerTag>;
using TextureRef = AssetRef<TextureTag>;

}  // namespace kd

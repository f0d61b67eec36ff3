#pragma once
// The PNG pictures the build bakes from the SVG sprites (assets/sprites/x.svg becomes x.png in
// the baked folder, at the SVG's own size), so nothing is rasterised while the game starts.
// A picture stands for its SVG only while it is at least as new as the SVG; otherwise, or when
// there is none (an SVG added since the last build), the SVG itself is loaded.
#include <filesystem>

namespace kd {

class BakedSprites {
 public:
  // The baked picture standing for `svg`, or an empty path.
  static std::filesystem::path pictureFor(const std::filesystem::path& svg);
  // The folder set with setFolder; else KIDDOC_BAKED_SPRITES when set; else the installed copy
  // beside the assets (AssetPaths::builtFolder), which holds pictures of those assets' sprites;
  // else the build's own folder, which only holds pictures of the source tree's sprites.
  static std::filesystem::path folder();
  // Overrides folder() (tests); an empty path removes the override.
  static void setFolder(const std::filesystem::path& folder);
};

}  // namespace kd

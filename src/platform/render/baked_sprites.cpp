#include "platform/render/baked_sprites.h"

#include <cstdlib>
#include <system_error>

#include "platform/resources/asset_paths.h"

#ifndef KIDDOC_BAKED_SPRITES_DIR
#define KIDDOC_BAKED_SPRITES_DIR ""
#endif
#ifndef KIDDOC_SOURCE_DIR
#define KIDDOC_SOURCE_DIR "."
#endif

namespace kd {
namespace fs = std::filesystem;

namespace {

fs::path& overrideFolder() {
  static fs::path p;
  return p;
}

fs::path fromEnvironment() {
  const char* env = std::getenv("KIDDOC_BAKED_SPRITES");
  return env != nullptr && *env != '\0' ? fs::path(env) : fs::path();
}

// The sprites whose pictures the build's baked folder holds: an installed copy sits with its own
// assets (<assets>/built/baked_sprites beside <assets>/sprites); the build tree's folder only
// knows the source tree's sprites.
fs::path spritesBakedInto(const fs::path& baked) {
  if (baked != fs::path(KIDDOC_BAKED_SPRITES_DIR)) return baked.parent_path().parent_path() / "sprites";
  return fs::path(KIDDOC_SOURCE_DIR) / "assets" / "sprites";
}

}  // namespace

fs::path BakedSprites::folder() {
  if (!overrideFolder().empty()) return overrideFolder();
  if (fs::path env = fromEnvironment(); !env.empty()) return env;
  return AssetPaths::builtFolder(KIDDOC_BAKED_SPRITES_DIR);
}

void BakedSprites::setFolder(const fs::path& folder) { overrideFolder() = folder; }

fs::path BakedSprites::pictureFor(const fs::path& svg) {
  const fs::path baked = folder();
  if (baked.empty()) return {};
  std::error_code ec;
  // An SVG of the same name in another assets folder is a different picture.
  if (overrideFolder().empty() && fromEnvironment().empty() &&
      !fs::equivalent(svg.parent_path(), spritesBakedInto(baked), ec))
    return {};
  fs::path picture = baked / svg.filename();
  picture.replace_extension(".png");
  const auto bakedTime = fs::last_write_time(picture, ec);
  if (ec) return {};
  const auto svgTime = fs::last_write_time(svg, ec);
  if (ec || bakedTime < svgTime) return {};
  return picture;
}

}  // namespace kd

#include "platform/render/baked_sprites.h"

#include <system_error>

#include "platform/resources/built_content_folder.h"

#ifndef KIDDOC_BAKED_SPRITES_DIR
#define KIDDOC_BAKED_SPRITES_DIR ""
#endif
#ifndef KIDDOC_SOURCE_DIR
#define KIDDOC_SOURCE_DIR "."
#endif

namespace kd {
namespace fs = std::filesystem;

namespace {

BuiltContentFolder& bakedPictures() {
  static BuiltContentFolder folder("KIDDOC_BAKED_SPRITES", KIDDOC_BAKED_SPRITES_DIR);
  return folder;
}

// The sprites whose pictures the build's baked folder holds: an installed copy sits with its own
// assets (<assets>/built/baked_sprites beside <assets>/sprites); the build tree's folder only
// knows the source tree's sprites.
fs::path spritesBakedInto(const fs::path& baked) {
  if (baked != fs::path(KIDDOC_BAKED_SPRITES_DIR)) return baked.parent_path().parent_path() / "sprites";
  return fs::path(KIDDOC_SOURCE_DIR) / "assets" / "sprites";
}

}  // namespace

fs::path BakedSprites::folder() { return bakedPictures().get(); }

void BakedSprites::setFolder(const fs::path& folder) { bakedPictures().choose(folder); }

fs::path BakedSprites::pictureFor(const fs::path& svg) {
  const fs::path baked = folder();
  if (baked.empty()) return {};
  std::error_code ec;
  // An SVG of the same name in another assets folder is a different picture.
  if (!bakedPictures().chosenByHand() && !fs::equivalent(svg.parent_path(), spritesBakedInto(baked), ec))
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

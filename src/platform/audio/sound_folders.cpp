#include "platform/audio/sound_folders.h"

#include <cstdlib>
#include <system_error>

#include "platform/resources/asset_paths.h"

#ifndef KIDDOC_RENDERED_SOUNDS_DIR
#define KIDDOC_RENDERED_SOUNDS_DIR ""
#endif

namespace kd {
namespace fs = std::filesystem;

namespace {
fs::path& overrideFolder() {
  static fs::path p;
  return p;
}
}  // namespace

fs::path SoundFolders::rendered() {
  if (!overrideFolder().empty()) return overrideFolder();
  if (const char* env = std::getenv("KIDDOC_SOUNDS"); env != nullptr && *env != '\0') return fs::path(env);
  // An installed game reads the copy installed beside its assets.
  return AssetPaths::builtFolder(fs::path(KIDDOC_RENDERED_SOUNDS_DIR));
}

void SoundFolders::setRendered(const fs::path& folder) { overrideFolder() = folder; }

fs::path SoundFolders::fileFor(const std::string& clip) {
  fs::path packaged = AssetPaths::resolve(fs::path("sounds") / clip);
  std::error_code ec;
  if (fs::is_regular_file(packaged, ec)) return packaged;
  const fs::path folder = rendered();
  if (folder.empty()) return packaged;
  return folder / clip;
}

}  // namespace kd

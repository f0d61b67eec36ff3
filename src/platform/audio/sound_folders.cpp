/*
 * Turns a clip's name into a file path, preferring the packaged assets over the folder of rendered
 * sounds.
 */
#include "platform/audio/sound_folders.h"

#include <system_error>

#include "platform/resources/asset_paths.h"
#include "platform/resources/built_content_folder.h"

#ifndef KIDDOC_RENDERED_SOUNDS_DIR
#define KIDDOC_RENDERED_SOUNDS_DIR ""
#endif

namespace kd {
namespace fs = std::filesystem;

namespace {
BuiltContentFolder& renderedSounds() {
  // Made on first use and shared by rendered() and setRendered(), so an override applies to every
  // later lookup.
  static BuiltContentFolder folder("KIDDOC_SOUNDS", KIDDOC_RENDERED_SOUNDS_DIR);
  return folder;
}
}  // namespace

fs::path SoundFolders::rendered() { return renderedSounds().get(); }

void SoundFolders::setRendered(const fs::path& folder) { renderedSounds().choose(folder); }

fs::path SoundFolders::fileFor(const std::string& clip) {
  fs::path packaged = AssetPaths::resolve(fs::path("sounds") / clip);
  std::error_code ec;
  // With the error code a failed check counts as not found instead of throwing.
  if (fs::is_regular_file(packaged, ec)) return packaged;
  const fs::path folder = rendered();
  if (folder.empty()) return packaged;
  return folder / clip;
}

}  // namespace kd

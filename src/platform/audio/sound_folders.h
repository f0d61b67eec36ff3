#pragma once
// Where a clip's file is. The game's sounds are rendered from their scores when the game is
// built, into one folder of the build tree; a packaged game carries them in its assets' sounds
// folder instead. A clip is looked for in the assets first, then in the rendered folder.
#include <filesystem>
#include <string>

namespace kd {

class SoundFolders {
 public:
  // The folder set with setRendered; else the KIDDOC_SOUNDS environment variable when set; else
  // the build's folder of rendered sounds, or its installed copy beside the assets.
  static std::filesystem::path rendered();
  // Overrides rendered() (tests); an empty path removes the override.
  static void setRendered(const std::filesystem::path& folder);
  // The file of `clip` ("ButtonClick.ogg"): AssetPaths' sounds/ when it is there, else the
  // rendered folder's (which may not exist either).
  static std::filesystem::path fileFor(const std::string& clip);
};

}  // namespace kd

#pragma once
// Where the game's assets folder is.
#include <filesystem>

namespace kd {

class AssetPaths {
 public:
  // The folder set with setRoot; else the KIDDOC_ASSETS environment variable when set; else the
  // first "assets" folder holding "scenes" found going up from the running program's folder;
  // else the source tree's assets folder.
  static std::filesystem::path root();
  // Overrides root() (tests, tools); an empty path removes the override.
  static void setRoot(const std::filesystem::path& root);
  // root() / sub.
  static std::filesystem::path resolve(const std::filesystem::path& sub);
};

}  // namespace kd

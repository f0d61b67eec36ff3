#pragma once
// Where the game's assets folder is.
#include <filesystem>
#include <optional>

namespace kd {

class AssetPaths {
 public:
  // The folder set with setRoot; else the KIDDOC_ASSETS environment variable when set; else the
  // folder findBeside() finds for the running program; else the source tree's assets folder.
  static std::filesystem::path root();
  // Overrides root() (tests, tools); an empty path removes the override.
  static void setRoot(const std::filesystem::path& root);
  // root() / sub.
  static std::filesystem::path resolve(const std::filesystem::path& sub);

  // The assets of a program that lies in `programFolder`: the installed folder beside it
  // (../share/kiddoc next to its bin folder) when that holds "scenes", so an installed, unpacked
  // or moved game runs from any working folder; else the first "assets" folder holding "scenes"
  // going up (a build tree inside the checkout). The installed folder wins, also when the
  // install lies inside a checkout.
  static std::optional<std::filesystem::path> findBeside(const std::filesystem::path& programFolder);

  // A folder of content the build makes (baked pictures, rendered sounds): the copy the install
  // puts beside the assets under the same name (root() / "built" / its name) when there is one,
  // else `buildFolder` itself. Empty stays empty.
  static std::filesystem::path builtFolder(const std::filesystem::path& buildFolder);
};

}  // namespace kd

#pragma once
// Where one kind of content the build makes (baked pictures, rendered sounds) is read from, by
// one rule for every kind: a folder the program or a test chose; else the kind's environment
// variable when set; else the build's own folder, or the copy an install puts beside the assets
// (AssetPaths::builtFolder).
#include <filesystem>

namespace kd {

class BuiltContentFolder {
 public:
  BuiltContentFolder(const char* environmentVariable, std::filesystem::path buildFolder);

  std::filesystem::path get() const;
  // Overrides get(); an empty path removes the override.
  void choose(const std::filesystem::path& folder) { chosen_ = folder; }
  // True when the folder is not the build's own (or its installed copy): a test or the user
  // chose it, so whatever it holds is taken as it is.
  bool chosenByHand() const;

 private:
  std::filesystem::path fromEnvironment() const;
  const char* environmentVariable_;
  std::filesystem::path buildFolder_;
  std::filesystem::path chosen_;
};

}  // namespace kd

#pragma once
// Text files the game loads by name from the assets' "resources" folder (level lists, texts
// shown to parents, tables).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kd {

class TextResources {
 public:
  // AssetPaths::root() / "resources".
  static std::filesystem::path folder();
  // Loads "name", "folder/name" (UTF-8 names work) with or without its extension: the name as
  // given, then with ".xml", ".txt" and ".json". A leading UTF-8 byte order mark is dropped.
  // Absolute paths and ".." parts are refused with a logged error; a missing file gives nullopt
  // and a logged warning naming it.
  static std::optional<std::string> load(std::string_view nameOrPath);
};

}  // namespace kd

#pragma once
// The application's persistent data folder: where saved pictures and other files the game makes
// live. It is the engine's data folder (EngineConfig::dataDir), or the user's data folder
// ($XDG_DATA_HOME/kiddoc, else ~/.local/share/kiddoc) when none was given.
//
// Every operation takes a path inside the folder: relative ("Pictures/Nail.png"), or absolute
// when it lies in the folder (a path built from root()). Paths that leave the folder ("..",
// other absolute paths) are refused with a FileError; so are failures of the file system.
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

namespace kd {

class Engine;

class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& what) : std::runtime_error(what) {}
};

class PersistentData {
 public:
  explicit PersistentData(Engine& engine);

  // The folder (created on first use by the operations below).
  const std::filesystem::path& root() const { return root_; }
  // The full path of `sub`; throws FileError when it leaves the folder.
  std::filesystem::path path(const std::filesystem::path& sub) const;
  bool exists(const std::filesystem::path& sub) const;

  // Creates the folder `sub` and its parents when missing (an existing folder is fine).
  void createFolder(const std::filesystem::path& sub);
  // Writes the file whole, replacing an older one: a temporary file renamed into place, so a
  // reader never sees half a file. The file's folder must exist.
  void writeFile(const std::filesystem::path& sub, std::span<const std::uint8_t> bytes);
  void writeFile(const std::filesystem::path& sub, const std::string& text);
  // Copies a file; fails when `to` exists unless `overwrite`.
  void copyFile(const std::filesystem::path& from, const std::filesystem::path& to, bool overwrite = false);

  // $XDG_DATA_HOME/kiddoc or ~/.local/share/kiddoc (the current folder's "kiddoc-data" without a home).
  static std::filesystem::path defaultFolder();

 private:
  std::filesystem::path root_;
};

}  // namespace kd

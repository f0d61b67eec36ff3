#pragma once
// Reading a content file whole (scenes, prefabs, animation controllers, resources, scripts) with
// a size cap: a file named by mistake (a device, a huge dump) is refused instead of read for ever.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace kd {

// No file the game reads comes near this; anything larger is not ours.
constexpr std::size_t kMaxContentFileBytes = std::size_t{16} << 20;

// The file's bytes, or nullopt with `error` saying why ("no such file", "is larger than
// 16 MiB", ...). Reads at most `maxBytes` + 1 bytes, so a stream without end stops at once.
std::optional<std::string> readContentFile(const std::filesystem::path& file, std::string& error,
                                           std::size_t maxBytes = kMaxContentFileBytes);

// Reading a file the game keeps or was handed (the settings file, a recording) that must be a
// plain file: a device, a FIFO, a socket or a folder in its place is refused without reading
// from it (a FIFO is never waited on), and so is a file over the cap.
enum class PlainFileStatus { Read, Missing, NotAPlainFile, TooLarge, Unreadable };

struct PlainFileRead {
  PlainFileStatus status = PlainFileStatus::Unreadable;
  std::string bytes;  // when Read
  // When not Read: why, as a log line can say it ("is a folder, not a file", "is a FIFO, not a
  // plain file", "is larger than 16 MiB", "can't be read: Permission denied").
  std::string error;
  bool ok() const { return status == PlainFileStatus::Read; }
};

PlainFileRead readPlainFile(const std::filesystem::path& file, std::size_t maxBytes = kMaxContentFileBytes);

}  // namespace kd

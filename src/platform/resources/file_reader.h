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

}  // namespace kd

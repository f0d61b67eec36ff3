/*
 * Reads a file in 64 KiB chunks into a string, turning each failure into a short text without the
 * file's name, which the caller adds.
 */
#include "platform/resources/file_reader.h"

#include <fstream>

namespace kd {

std::optional<std::string> readContentFile(const std::filesystem::path& file, std::string& error, std::size_t maxBytes) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    error = "no such file";
    return std::nullopt;
  }
  if (std::filesystem::is_directory(file, ec)) {
    error = "is a folder, not a file";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "can't open the file";
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    // The last chunk is usually short and sets the fail bit, yet its bytes still count.
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > maxBytes) {
      error = "is larger than " + std::to_string(maxBytes >> 20) + " MiB";
      // A cap of 1000 bytes would show as "0 MiB" above.
      if (maxBytes < (std::size_t{1} << 20)) error = "is larger than " + std::to_string(maxBytes) + " bytes";
      return std::nullopt;
    }
  }
  if (in.bad()) {
    error = "can't read the file";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace kd

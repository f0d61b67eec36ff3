/*
 * Reads whole files into memory in 64 KiB chunks under a size cap, in two ways. readContentFile
 * checks the path, then opens a stream, and reports failure as nullopt with a text. readPlainFile
 * opens first and asks the descriptor what it is, so the check and the read concern the same file,
 * and reports a status with its text.
 */
#include "platform/resources/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <system_error>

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
  // The last read usually comes up short and sets eof and fail together, so gcount() tells how
  // many bytes are valid and only bad() below counts as an error.
  while (in) {
    in.read(buffer, sizeof buffer);
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > maxBytes) {
      error = "is larger than " + std::to_string(maxBytes >> 20) + " MiB";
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

namespace {

// Whole MiB, rounded down: 16 << 20 gives "16 MiB". A cap below 1 MiB would come out as 0, so it
// is given in bytes.
std::string sizeText(std::size_t maxBytes) {
  if (maxBytes < (std::size_t{1} << 20)) return std::to_string(maxBytes) + " bytes";
  return std::to_string(maxBytes >> 20) + " MiB";
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

PlainFileRead failed(PlainFileStatus status, std::string error) {
  PlainFileRead r;
  r.status = status;
  r.error = std::move(error);
  return r;
}

}  // namespace

PlainFileRead readPlainFile(const std::filesystem::path& file, std::size_t maxBytes) {
  // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // Saved at once, since later calls may overwrite errno.
    const int err = errno;
    if (err == ENOENT) return failed(PlainFileStatus::Missing, "no such file");
    return failed(PlainFileStatus::Unreadable, "can't be read: " + std::error_code(err, std::generic_category()).message());
  }
  // Closes the descriptor on every way out below, also when growing the string throws.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    return failed(PlainFileStatus::Unreadable, "can't be read: " + std::error_code(errno, std::generic_category()).message());
  if (!S_ISREG(st.st_mode)) {
    const std::string kind = kindOf(st.st_mode);
    return failed(PlainFileStatus::NotAPlainFile, "is " + kind + (S_ISDIR(st.st_mode) ? ", not a file" : ", not a plain file"));
  }
  const std::string tooLarge = "is larger than " + sizeText(maxBytes);
  // Refuses by the reported size before memory is reserved for it.
  if (static_cast<std::size_t>(st.st_size) > maxBytes) return failed(PlainFileStatus::TooLarge, tooLarge);
  PlainFileRead r;
  r.bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the call before it read anything, so it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      return failed(PlainFileStatus::Unreadable, "can't be read: " + std::error_code(errno, std::generic_category()).message());
    if (n == 0) break;
    r.bytes.append(buffer, static_cast<std::size_t>(n));
    // The file may grow while it is read.
    if (r.bytes.size() > maxBytes) return failed(PlainFileStatus::TooLarge, tooLarge);
  }
  // Set only once the end is reached; until then the result keeps its default, Unreadable.
  r.status = PlainFileStatus::Read;
  return r;
}

}  // namespace kd

/*
 * Keeps file work inside one root folder, fixed at construction. Each operation first sends its
 * argument through path(), which checks it as text and then with links resolved, and throws
 * FileError when it leads out. createFolder() makes missing folders while writeFile() and
 * copyFile() do not, so on a fresh root it has to be called before them.
 */
#include "platform/resources/persistent_data.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/engine.h"

namespace kd {
namespace fs = std::filesystem;

namespace {

std::string failure(const std::string& what, const fs::path& p, int err) {
  return what + " " + p.string() + ": " + std::strerror(err);
}

}  // namespace

PersistentData::PersistentData(Engine& engine) {
  const fs::path& dir = engine.config().dataDir;
  // A relative folder is made absolute here, so a later change of the current directory doesn't
  // move the root.
  root_ = (dir.empty() ? defaultFolder() : fs::absolute(dir)).lexically_normal();
  // A trailing separator would make every joined path differ from what callers build.
  if (!root_.has_filename() && root_.has_parent_path() && root_ != root_.root_path()) root_ = root_.parent_path();
}

fs::path PersistentData::defaultFolder() {
  // A relative XDG_DATA_HOME is ignored and HOME is tried next.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "kiddoc";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "kiddoc";
  return fs::absolute("kiddoc-data");
}

fs::path PersistentData::path(const fs::path& sub) const {
  std::string text = sub.generic_string();
  for (char& c : text)
    if (c == '\\') c = '/';
  fs::path p(text);
  if (text.empty()) throw FileError("Bad file name: empty");
  fs::path full = p.is_absolute() ? p.lexically_normal() : (root_ / p).lexically_normal();
  fs::path rel = full.lexically_relative(root_);
  // With the root /d/k, "a/../b" becomes /d/k/b and passes, while "../b" becomes /d/b, relative
  // "../b", and is refused. The root itself gives "." and passes, so writeFile() has to exclude it
  // separately.
  if (rel.empty() || *rel.begin() == "..") throw FileError("Bad file name: " + sub.string() + " is outside the data folder");
  if (!full.has_filename()) full = full.parent_path();  // "Pictures/" names the folder
  // A link inside the folder must not carry a write out of it either.
  std::error_code ec;
  // weakly_canonical resolves links in the part of the path that exists and keeps the rest as
  // text, so a file not yet created can be checked too. The root is resolved as well, since it may
  // be reached through a link itself.
  const fs::path realRoot = fs::weakly_canonical(root_, ec);
  const fs::path real = ec ? fs::path() : fs::weakly_canonical(full, ec);
  const fs::path realRel = real.lexically_relative(realRoot);
  if (ec || realRel.empty() || *realRel.begin() == "..")
    throw FileError("Bad file name: " + sub.string() + " leads outside the data folder");
  return full;
}

bool PersistentData::exists(const fs::path& sub) const {
  std::error_code ec;
  // A path outside the folder throws, whereas a file system error just reads as false.
  return fs::exists(path(sub), ec);
}

void PersistentData::createFolder(const fs::path& sub) {
  const fs::path p = path(sub);
  std::error_code ec;
  if (fs::is_directory(p, ec)) return;
  fs::create_directories(p, ec);
  if (ec || !fs::is_directory(p)) throw FileError("Can't create folder " + p.string() + ": " + ec.message());
}

void PersistentData::writeFile(const fs::path& sub, std::span<const std::uint8_t> bytes) {
  const fs::path file = path(sub);
  if (file == root_) throw FileError("Bad file name: " + sub.string() + " is the data folder");
  std::error_code ec;
  if (fs::is_directory(file, ec)) throw FileError("Can't write " + file.string() + ": it is a folder");
  // The temporary file sits beside its target so that the rename stays within one folder.
  const fs::path tmp = fs::path(file.string() + ".tmp");
  // A stale or planted temporary file (a link included) is removed, never written through.
  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) throw FileError(failure("Can't write", file, errno));
  // O_EXCL makes the open fail if something took the name again after the unlink.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) throw FileError(failure("Can't write", file, errno));
  size_t done = 0;
  while (done < bytes.size()) {
    // write() may accept fewer bytes than asked, so the loop goes on from `done`; an interrupted
    // call is simply repeated.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved first, because close and unlink may overwrite errno.
      int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      throw FileError(failure("Can't write", file, err));
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    throw FileError(failure("Can't write", file, err));
  }
  // The bytes were synced before this point, so the final name doesn't switch to content still
  // waiting to be stored. Until then the older file stays untouched.
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    throw FileError(failure("Can't write", file, err));
  }
}

void PersistentData::writeFile(const fs::path& sub, const std::string& text) {
  writeFile(sub, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void PersistentData::copyFile(const fs::path& from, const fs::path& to, bool overwrite) {
  const fs::path source = path(from);
  const fs::path target = path(to);
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) throw FileError("Can't copy " + source.string() + ": file not found");
  if (!overwrite && fs::exists(target, ec)) throw FileError("Can't copy to " + target.string() + ": the file exists");
  // Without `overwrite`, copy_file itself also fails on an existing target, which covers a file
  // that appears after the check above.
  const auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
  if (!fs::copy_file(source, target, options, ec) || ec)
    throw FileError("Can't copy " + source.string() + " to " + target.string() + ": " + ec.message());
}

}  // namespace kd

/*
 * Holds the settings in a map and moves them to and from disk as one JSON object. Opening resets
 * the store, reads and checks the file, and sets file_ only on paths where later writing is
 * allowed; an empty file_ therefore turns flush into a successful no-op. Getters and setters touch
 * memory alone, and setters raise dirty_ only on a real change. flush rewrites everything through
 * a temporary file and clears dirty_ once that file has taken the real name. Open before setting
 * values, because opening discards what the map holds.
 */
#include "platform/storage/settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "platform/clock/system_clock.h"
#include "platform/log/log.h"

namespace kd {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "settings.json";

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Missing is kept apart from Failed because openAt adopts the path of an absent file and starts
// empty, while most failures leave the store in memory only.
enum class ReadResult { Ok, Missing, Failed };

// Reads a whole file; `err` receives errno when it fails.
ReadResult readFile(const fs::path& file, std::string& out, int& err) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return err == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  }
  out.clear();
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal can interrupt the read before any data arrives; that is not an error, so the same
    // read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      ::close(fd);
      return ReadResult::Failed;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return ReadResult::Ok;
}

// One write may accept only part of the data: of 100 bytes it may take 60, and the next pass then
// offers the 40 from offset 60. A zero return counts as failure, so the loop cannot spin without
// progress.
bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Pads on the left with zeros: 7 at width 2 gives "07". A number already wider than `width` is
// written in full, never cut.
void appendPadded(std::string& out, int value, int width) {
  char buf[16];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  for (int n = static_cast<int>(res.ptr - buf); n < width; ++n) out += '0';
  out.append(buf, res.ptr);
}

// YYYYMMDD-HHMMSS
std::string stamp(const DateTime& t) {
  std::string s;
  appendPadded(s, t.year, 4);
  appendPadded(s, t.month, 2);
  appendPadded(s, t.day, 2);
  s += '-';
  appendPadded(s, t.hour, 2);
  appendPadded(s, t.minute, 2);
  appendPadded(s, t.second, 2);
  return s;
}

// The values of a well-formed settings file, or nullopt when it is not one.
template <typename Map>
std::optional<Map> parseSettings(const std::string& text) {
  // With exceptions off, a syntax error yields a discarded value. Empty text is a syntax error
  // too, so a zero-length file is rejected here and not taken for an empty store.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  Map values;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const nlohmann::json& v = it.value();
    if (v.is_string()) {
      values.emplace(it.key(), v.get<std::string>());
    } else if (v.is_number_unsigned()) {
      // The parser stores non-negative integers as unsigned, and is_number_integer is true for
      // those as well, so this branch has to come first. A value such as 3000000000 exceeds
      // INT_MAX (2147483647) and rejects the whole file instead of wrapping.
      const auto n = v.get<std::uint64_t>();
      if (n > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
      values.emplace(it.key(), static_cast<int>(n));
    } else if (v.is_number_integer()) {
      const auto n = v.get<std::int64_t>();
      if (n < INT_MIN || n > INT_MAX) return std::nullopt;
      values.emplace(it.key(), static_cast<int>(n));
    } else {
      // Booleans, fractions, null, arrays and nested objects have no place in the map; one of them
      // makes the entire file count as corrupt.
      return std::nullopt;
    }
  }
  return values;
}

}  // namespace

bool SettingsStore::open(const fs::path& dataDir) {
  SystemClock clock;
  return openAt(dataDir, clock);
}

bool SettingsStore::open(const fs::path& dataDir, const Clock& clock) { return openAt(dataDir, clock); }

bool SettingsStore::openAt(const fs::path& dataDir, const Clock& clock) {
  // Reset first, so that each early return below leaves an empty store with no path, even when
  // another folder was open before. Changes not yet flushed are lost.
  values_.clear();
  file_.clear();
  dirty_ = false;

  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec || !fs::is_directory(dataDir)) {
    Log::error("settings: cannot use the data folder " + dataDir.string() + ": " +
               (ec ? ec.message() : std::string("not a folder")) + "; settings are kept in memory only");
    return false;
  }
  const fs::path file = dataDir / kFileName;

  std::string text;
  int err = 0;
  ReadResult read = readFile(file, text, err);
  if (read == ReadResult::Missing) {
    // dirty_ stays false, so flushIfChanged creates no file until a value is set.
    file_ = file;
    return true;
  }
  // Text that was read but fails to parse falls through to the move below. So does EISDIR: a
  // folder that bears the file's name is moved aside like a corrupt file.
  if (read == ReadResult::Ok) {
    if (auto values = parseSettings<decltype(values_)>(text)) {
      values_ = std::move(*values);
      file_ = file;
      return true;
    }
  } else if (err != EISDIR) {
    // Not readable for another reason (permissions, I/O): leave it alone and do not overwrite it.
    Log::error("settings: cannot read " + file.string() + ": " + errnoText(err) +
               "; settings are kept in memory only");
    return false;
  }

  // Corrupt: move it aside under a name that is not taken yet.
  const std::string base = std::string(kFileName) + ".corrupt-" + stamp(clock.now());
  fs::path aside = dataDir / base;
  // rename would silently replace an existing file, so a free name is sought first: the plain
  // stamp, then "-1", "-2" and so on up to "-10000". symlink_status does not follow links, so a
  // dangling link also counts as taken.
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
    if (n > 10000) {
      Log::error("settings: " + file.string() + " is corrupt and no free name was found to move it aside");
      return false;
    }
    aside = dataDir / (base + "-" + std::to_string(n));
  }
  fs::rename(file, aside, ec);
  if (ec) {
    Log::error("settings: " + file.string() + " is corrupt and cannot be moved aside: " + ec.message() +
               "; settings are kept in memory only");
    return false;
  }
  Log::error("settings: " + file.string() + " is corrupt; moved it to " + aside.string() + " and started empty");
  file_ = file;
  return true;
}

bool SettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int SettingsStore::getInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  // get_if gives null when the variant holds the other type, so a text "5" read as an integer
  // yields the default and is not converted.
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : def;
}

std::string SettingsStore::getString(std::string_view key, std::string def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

// Storing an equal value leaves dirty_ alone, which spares a later flushIfChanged the disk work.
// Variants holding different types compare unequal, so replacing the integer 5 with the text "5"
// is a change.
void SettingsStore::set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
    dirty_ = true;
  } else if (it->second != value) {
    it->second = std::move(value);
    dirty_ = true;
  }
}

void SettingsStore::setInt(std::string_view key, int value) { set(key, Value(value)); }

// The string type is named because a std::string is built from a view only explicitly.
void SettingsStore::setString(std::string_view key, std::string_view value) {
  set(key, Value(std::in_place_type<std::string>, value));
}

void SettingsStore::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void SettingsStore::deleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

bool SettingsStore::flush() {
  if (file_.empty()) return true;

  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    if (const int* i = std::get_if<int>(&value))
      doc[key] = *i;
    else
      doc[key] = std::get<std::string>(value);
  }
  // Text that is not valid UTF-8 is written with replacement characters rather than failing.
  const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  const fs::path dir = file_.parent_path();
  std::error_code ec;
  fs::create_directories(dir, ec);  // the folder may have been removed since open; a failure shows below
  // The temporary file sits in the same folder, since rename can replace a file atomically only
  // within one file system.
  const fs::path tmp = fs::path(file_.string() + ".tmp");

  auto fail = [&](const std::string& what, int err) {
    Log::error("settings: cannot save " + file_.string() + ": " + what + ": " + errnoText(err));
    return false;
  };

  // A stale or planted temporary file (a link included) is removed, never written through.
  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) return fail("cannot remove the old " + tmp.string(), errno);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create " + tmp.string(), errno);
  // The data must reach the disk before the rename; otherwise a crash could leave the real name on
  // an incomplete file. errno is saved before close and unlink, which may overwrite it.
  if (!writeAll(fd, text) || ::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("cannot write " + tmp.string(), err);
  }
  // Some file systems report a failed write only at close, so this result still decides whether
  // the old file may be replaced.
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return fail("cannot write " + tmp.string(), err);
  }
  if (::rename(tmp.c_str(), file_.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return fail("cannot replace it with " + tmp.string(), err);
  }
  // From here the new content is in place, so a folder that cannot be synced is worth a warning
  // but not a failed save.
  dirty_ = false;

  // The rename is only durable once the folder entry is on disk too.
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0 || ::fsync(dirFd) != 0)
    Log::warning("settings: saved " + file_.string() + " but could not sync its folder: " + errnoText(errno));
  if (dirFd >= 0) ::close(dirFd);
  return true;
}

}  // namespace kd

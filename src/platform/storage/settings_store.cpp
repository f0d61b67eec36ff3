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
#include <vector>

#include "platform/clock/system_clock.h"
#include "platform/core/decimal_text.h"
#include "platform/log/log.h"
#include "platform/resources/file_reader.h"

namespace kd {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "settings.json";

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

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

// YYYYMMDD-HHMMSS
std::string stamp(const DateTime& t) {
  std::string s;
  appendDecimal(s, t.year, 4);
  appendDecimal(s, t.month, 2);
  appendDecimal(s, t.day, 2);
  s += '-';
  appendDecimal(s, t.hour, 2);
  appendDecimal(s, t.minute, 2);
  appendDecimal(s, t.second, 2);
  return s;
}

// Each byte that is not part of well-formed UTF-8 becomes this character (U+10FFFF, which no
// text of the game holds), so the rest of the file still parses and only the keys the bytes sit
// in are dropped.
constexpr std::string_view kNotText = "\xF4\x8F\xBF\xBF";

// Length of the well-formed UTF-8 sequence at `i`, or 0.
size_t utf8SequenceAt(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
  const auto in = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
  const unsigned b0 = byte(i);
  if (b0 < 0x80) return 1;
  if (in(b0, 0xC2, 0xDF)) return in(byte(i + 1), 0x80, 0xBF) ? 2 : 0;
  if (in(b0, 0xE0, 0xEF)) {
    const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
    return in(byte(i + 1), lo, hi) && in(byte(i + 2), 0x80, 0xBF) ? 3 : 0;
  }
  if (in(b0, 0xF0, 0xF4)) {
    const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
    return in(byte(i + 1), lo, hi) && in(byte(i + 2), 0x80, 0xBF) && in(byte(i + 3), 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

// `text` with every byte outside well-formed UTF-8 replaced by kNotText; `marked` says whether
// there was one.
std::string markNonText(std::string_view text, bool& marked) {
  marked = false;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t n = utf8SequenceAt(text, i);
    if (n == 0) {
      out += kNotText;
      marked = true;
      ++i;
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

// Why a JSON value is not one the store holds (an integer or a text), or nullptr when it is one.
const char* unreadableBecause(const nlohmann::json& v, bool marked) {
  switch (v.type()) {
    case nlohmann::json::value_t::string:
      return marked && v.get_ref<const std::string&>().find(kNotText) != std::string::npos ? "text that is not UTF-8" : nullptr;
    case nlohmann::json::value_t::number_unsigned:
      return v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX) ? "an integer too large for the store" : nullptr;
    case nlohmann::json::value_t::number_integer: {
      const auto n = v.get<std::int64_t>();
      return n < INT_MIN || n > INT_MAX ? "an integer too large for the store" : nullptr;
    }
    case nlohmann::json::value_t::number_float: return "a number with a fraction or an exponent";
    case nlohmann::json::value_t::boolean: return "true or false";
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::object: return "an object";
    default: return "a value the store does not hold";
  }
}

// A key as a log line shows it: not-UTF-8 bytes as '?', long keys cut.
std::string keyForLog(const std::string& key) {
  std::string shown;
  for (size_t at = 0;;) {
    const size_t next = key.find(kNotText, at);
    shown.append(key, at, next == std::string::npos ? std::string::npos : next - at);
    if (next == std::string::npos) break;
    shown += '?';
    at = next + kNotText.size();
  }
  return Log::excerpt(shown, 100);
}

// What a settings file holds: the readable values, and a line for each key whose value can't be
// read (it is left out). nullopt when the file is not a JSON object at all.
template <typename Map>
struct ParsedSettings {
  Map values;
  std::vector<std::string> dropped;
};

template <typename Map>
std::optional<ParsedSettings<Map>> parseSettings(const std::string& text) {
  bool marked = false;
  const std::string checked = markNonText(text, marked);
  nlohmann::json doc = nlohmann::json::parse(checked, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  ParsedSettings<Map> parsed;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const nlohmann::json& v = it.value();
    const char* why = marked && it.key().find(kNotText) != std::string::npos ? "a key that is not UTF-8" : unreadableBecause(v, marked);
    if (why) {
      parsed.dropped.push_back("\"" + keyForLog(it.key()) + "\" holds " + why);
    } else if (v.is_string()) {
      parsed.values.emplace(it.key(), v.get<std::string>());
    } else {
      parsed.values.emplace(it.key(), static_cast<int>(v.get<std::int64_t>()));
    }
  }
  return parsed;
}

// A name beside the settings file that is not taken yet, for a file set aside.
std::optional<fs::path> freeAsideName(const fs::path& dataDir, const Clock& clock) {
  const std::string base = std::string(kFileName) + ".corrupt-" + stamp(clock.now());
  fs::path aside = dataDir / base;
  std::error_code ec;
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
    if (n > 10000) return std::nullopt;
    aside = dataDir / (base + "-" + std::to_string(n));
  }
  return aside;
}

}  // namespace

bool SettingsStore::open(const fs::path& dataDir) {
  SystemClock clock;
  return openAt(dataDir, clock);
}

bool SettingsStore::open(const fs::path& dataDir, const Clock& clock) { return openAt(dataDir, clock); }

bool SettingsStore::openAt(const fs::path& dataDir, const Clock& clock) {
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

  PlainFileRead read = readPlainFile(file);
  if (read.status == PlainFileStatus::Missing) {
    file_ = file;
    return true;
  }
  if (read.status == PlainFileStatus::Unreadable) {
    // Not readable for another reason (permissions, I/O): leave it alone and do not overwrite it.
    Log::error("settings: " + file.string() + " " + read.error + "; settings are kept in memory only");
    return false;
  }
  std::optional<ParsedSettings<decltype(values_)>> parsed;
  if (read.ok()) parsed = parseSettings<decltype(values_)>(read.bytes);
  if (parsed && parsed->dropped.empty()) {
    values_ = std::move(parsed->values);
    file_ = file;
    return true;
  }

  const std::optional<fs::path> aside = freeAsideName(dataDir, clock);
  if (!aside) {
    Log::error("settings: " + file.string() + " can't be read and no free name was found to set it aside");
    return false;
  }
  if (parsed) {
    // Only some values can't be read: the others are kept, and the original is copied aside.
    for (const std::string& line : parsed->dropped)
      Log::error("settings: " + file.string() + ": " + line + "; left it out");
    values_ = std::move(parsed->values);
    fs::copy_file(file, *aside, ec);
    if (ec) {
      Log::error("settings: cannot copy " + file.string() + " aside: " + ec.message() + "; settings are kept in memory only");
      return false;
    }
    Log::error("settings: copied " + file.string() + " to " + aside->string() + " and kept every value that can be read");
    file_ = file;
    dirty_ = true;
    flush();  // the next start reads a clean file
    return true;
  }

  // Not a settings file at all (broken, not an object, not a plain file, too large): set aside.
  const std::string why = read.ok() ? "is corrupt" : read.error;
  fs::rename(file, *aside, ec);
  if (ec) {
    Log::error("settings: " + file.string() + " " + why + " and cannot be moved aside: " + ec.message() +
               "; settings are kept in memory only");
    return false;
  }
  Log::error("settings: " + file.string() + " " + why + "; moved it to " + aside->string() + " and started empty");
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

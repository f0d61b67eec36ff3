#pragma once
// The player's saved settings and progress: a small key-value store of integers and texts,
// kept in <data folder>/settings.json and replaced atomically on flush.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace kd {

class Clock;

class SettingsStore {
 public:
  // Loads <dataDir>/settings.json, creating the folder when needed. A missing file is an empty
  // store. A JSON object some of whose values the store can't hold (true, null, 1.5, a list, an
  // integer beyond 32 bits, text that is not UTF-8) keeps every other key: each key left out is
  // named once in the log, the original is copied to settings.json.corrupt-<YYYYMMDD-HHMMSS>[-N]
  // (the time from `clock`, or the system clock) and the clean store is written at once. Anything
  // else (broken JSON, not an object, not a plain file, over 16 MiB) is moved to that name
  // unread, an error naming it is logged and the store starts empty.
  // False when the folder cannot be made or the file cannot be read, copied or moved aside; the
  // store is then in memory only, so the file on disk is never overwritten.
  bool open(const std::filesystem::path& dataDir);
  bool open(const std::filesystem::path& dataDir, const Clock& clock);

  bool hasKey(std::string_view key) const;
  // A missing key, or a key holding the other type, gives the default.
  int getInt(std::string_view key, int def = 0) const;
  std::string getString(std::string_view key, std::string def = "") const;
  // A set replaces whatever the key held.
  void setInt(std::string_view key, int value);
  void setString(std::string_view key, std::string_view value);
  void deleteKey(std::string_view key);
  void deleteAll();

  // Writes the whole store: settings.json.tmp, fsync, rename over settings.json, fsync the folder.
  // False (and logged) when writing fails; the store in memory is kept as it is and stays dirty.
  // A store that was never opened keeps its values in memory only; flush then just returns true.
  bool flush();
  // Flushes only when something changed since the last write (pause and quit: no fsync for nothing).
  bool flushIfChanged() { return !dirty_ || flush(); }
  // True when the store has changes that were not written yet.
  bool dirty() const { return dirty_; }
  bool isOpen() const { return !file_.empty(); }
  // <dataDir>/settings.json, or empty when not opened.
  const std::filesystem::path& filePath() const { return file_; }

 private:
  using Value = std::variant<int, std::string>;
  bool openAt(const std::filesystem::path& dataDir, const Clock& clock);
  void set(std::string_view key, Value value);

  std::map<std::string, Value, std::less<>> values_;
  std::filesystem::path file_;
  bool dirty_ = false;
};

}  // namespace kd

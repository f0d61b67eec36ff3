#pragma once
// The engine log. The game can switch showing off (the ad module does), but every text is kept
// with whether it was shown, so tests and the script driver can read what the game said.
#include <string>
#include <string_view>
#include <vector>

namespace kd {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  std::string text;
  LogLevel level = LogLevel::Info;
  bool shown = false;
};

class Log {
 public:
  static void info(std::string_view text);
  static void warning(std::string_view text);
  static void error(std::string_view text);
  // Kept texts longer than this are cut (as excerpt() cuts them): no text fills the memory.
  static constexpr size_t kMaxTextBytes = 8192;
  static void write(LogLevel level, std::string_view text);

  // A text from outside the game (a host message's argument, a name read from a file) as a log
  // line quotes it: whole when short, else its first `maxBytes` bytes, cut between characters,
  // followed by "... (N bytes)".
  static constexpr size_t kExcerptBytes = 200;
  static std::string excerpt(std::string_view text, size_t maxBytes = kExcerptBytes);

  // The game's own switch (on at start).
  static void setEnabled(bool on);
  static bool enabled();
  // `--log`: show texts even while the game has switched the log off.
  static void setAlwaysShow(bool on);
  // Headless tests keep the console quiet; texts are still kept.
  static void setEcho(bool on);

  // The kept texts; the oldest are trimmed on very long runs.
  static const std::vector<LogEntry>& entries();
  // Texts written so far (trimmed ones included): a position that stays valid as a mark.
  static size_t size();
  // The text written at `position`; nullptr when it was trimmed or is not written yet.
  static const LogEntry* at(size_t position);
  // True when a kept text written at position `from` or later contains `part`.
  static bool contains(std::string_view part, size_t from = 0);
  static void clear();
};

}  // namespace kd

/*
 * Keeps log texts in one process-wide list and echoes the shown ones to the console. A text's
 * position counts from the first one ever written; its index in the list is that position minus
 * the number dropped, so marks survive both trimming and clear().
 */
#include "platform/log/log.h"

#include <cstdio>

namespace kd {
namespace {
struct LogState {
  std::vector<LogEntry> entries;
  bool enabled = true;
  bool alwaysShow = false;
  bool echo = true;
  size_t dropped = 0;  // entries trimmed from the front; positions stay absolute
};
// Built on first use, so logging works even from another file's static initialisers.
LogState& state() {
  static LogState s;
  return s;
}
// A long test run or a long play session must not grow without bound.
constexpr size_t kMaxEntries = 200000;
}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
  auto& s = state();
  bool shown = s.enabled || s.alwaysShow;
  if (s.entries.size() >= kMaxEntries) {
    // Dropping half at once makes the costly shift rare. Afterwards position 150000 is found at
    // index 50000. Pointers from at() don't outlive a write.
    s.entries.erase(s.entries.begin(), s.entries.begin() + kMaxEntries / 2);
    s.dropped += kMaxEntries / 2;
  }
  if (text.size() > kMaxTextBytes) {
    s.entries.push_back({excerpt(text, kMaxTextBytes), level, shown});
    // The echo below then prints the cut text, as kept.
    text = s.entries.back().text;
  } else {
    s.entries.push_back({std::string(text), level, shown});
  }
  if (shown && s.echo) {
    const char* prefix = level == LogLevel::Error ? "[error] " : level == LogLevel::Warning ? "[warning] " : "";
    std::fprintf(level == LogLevel::Info ? stdout : stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()),
                 text.data());
  }
}

std::string Log::excerpt(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  size_t cut = maxBytes;
  // Back up over UTF-8 continuation bytes so no character is split.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

void Log::setEnabled(bool on) { state().enabled = on; }
bool Log::enabled() { return state().enabled; }
void Log::setAlwaysShow(bool on) { state().alwaysShow = on; }
void Log::setEcho(bool on) { state().echo = on; }
const std::vector<LogEntry>& Log::entries() { return state().entries; }
const LogEntry* Log::at(size_t position) {
  const auto& s = state();
  // The first test must precede the subtraction, which would wrap around for a trimmed position.
  if (position < s.dropped || position - s.dropped >= s.entries.size()) return nullptr;
  return &s.entries[position - s.dropped];
}

size_t Log::size() { return state().dropped + state().entries.size(); }

bool Log::contains(std::string_view part, size_t from) {
  const auto& e = state().entries;
  const size_t dropped = state().dropped;
  for (size_t i = from > dropped ? from - dropped : 0; i < e.size(); ++i)
    if (e[i].text.find(part) != std::string::npos) return true;
  return false;
}

void Log::clear() {
  // Cleared texts count as dropped, so size() doesn't change and the next text gets a fresh
  // position.
  state().dropped += state().entries.size();
  state().entries.clear();
}

}  // namespace kd

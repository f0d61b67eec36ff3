/*
 * Turns dates into ISO text and reads them back by trying formats in a fixed order until one
 * succeeds.
 */
#include "game/menus/stored_date.h"

namespace stored_date {

std::string Write(const kd::DateTime& t) { return t.toIso(); }

std::optional<kd::DateTime> Read(std::string_view text, const kd::Culture& current) {
  if (auto iso = kd::parseIsoMinute(text)) return iso;
  if (auto own = current.parseGeneral(text)) return own;
  for (const char* name : {"en-US", "de-DE"}) {
    auto other = kd::Culture::byName(name);
    // Skips a culture that is unavailable or was already tried above.
    if (!other || other->name() == current.name()) continue;
    if (auto read = other->parseGeneral(text)) return read;
  }
  return std::nullopt;
}

}  // namespace stored_date

#pragma once
// Dates the game keeps in the settings store ("VremeQuit", "LastTime"). They are written in one
// fixed form, ISO 8601 local date and time ("2026-03-14T18:30:05"), so a change of the device's
// culture can neither swap day and month nor make the text unreadable. Earlier builds wrote the
// culture's general date-time text; reading still understands it as a fallback.
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock/culture.h"
#include "platform/clock/date_time.h"

namespace stored_date {

std::string Write(const kd::DateTime& t);

// ISO first; then the culture's general text, first in `current`, then in the other cultures the
// game knows (their date separators differ, so no text reads in two of them). Garbage gives nullopt.
std::optional<kd::DateTime> Read(std::string_view text, const kd::Culture& current);

}  // namespace stored_date

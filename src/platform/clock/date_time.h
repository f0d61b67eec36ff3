#pragma once
// A local calendar date and time of day, to the second. The game reads it for daily rewards,
// the doctor's opening hours and timestamps in saved data; it carries no time zone.
#include <compare>
#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace kd {

struct DateTime {
  int year = 1970;
  int month = 1;   // 1..12
  int day = 1;     // 1..days in month
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59

  // Field order makes the defaulted comparison chronological for valid values.
  constexpr auto operator<=>(const DateTime&) const = default;

  // True when every field is in range, including the day for the month (leap years counted).
  bool valid() const;
  // 0 = Sunday .. 6 = Saturday.
  int dayOfWeek() const;
  // A new value moved by `seconds` (may be negative) on the plain calendar; no daylight saving.
  DateTime addSeconds(std::int64_t seconds) const;
  // "2026-01-05T10:00:00", for logs and saved data.
  std::string toIso() const;

  // The local time of `t` (via localtime_r). A time the system cannot convert gives 1970-01-01.
  static DateTime fromLocal(std::time_t t);
  // Calendar days from the date of `from` to the date of `to` (the times of day are ignored).
  static int daysBetween(const DateTime& from, const DateTime& to);
  // Seconds from `from` to `to` on the plain calendar.
  static std::int64_t secondsBetween(const DateTime& from, const DateTime& to);
  static bool isLeapYear(int year);
  static int daysInMonth(int year, int month);
};

// Writes toIso(), for logs and test messages.
std::ostream& operator<<(std::ostream& os, const DateTime& t);

// "2026-01-05T10:00" or "2026-01-05T10:00:30" (a space may stand for the 'T').
// Anything else, or an impossible date, gives nullopt.
std::optional<DateTime> parseIsoMinute(std::string_view text);

}  // namespace kd

/*
 * Does calendar arithmetic by turning a date into a count of days since 1970-01-01 and back.
 * Adding seconds, differences and the weekday go through that count, so month lengths and leap
 * years are handled in the two conversion functions. The arithmetic does not check its input;
 * valid() does that separately, and the ISO parser calls it before handing out a value. Only
 * fromLocal consults the system's time zone.
 */
#include "platform/clock/date_time.h"

#include <charconv>
#include <ostream>

#include "platform/core/decimal_text.h"

namespace kd {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil-days algorithm).
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  // January and February count as months 10 and 11 of the previous year, which puts the leap day
  // at the very end of a year. For 1970-01-01 the year becomes 1969, era 4, year of era 369, day
  // of year 306 and day of era 135080; 4 * 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to keep the year of the
  // era within 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365, so the last day of a leap year does not spill
  // into the next year.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Undoes the January and February shift, so it needs `month` to be computed already.
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Rounds down also for negative values: -1 second over 86400 gives day -1, not day 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t serialSeconds(const DateTime& t) {
  return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

// Reads exactly `count` digits at `pos`.
bool readFixed(std::string_view text, size_t& pos, size_t count, int& out) {
  // On failure `pos` and `out` stay as they were.
  if (pos + count > text.size()) return false;
  for (size_t i = pos; i < pos + count; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  std::from_chars(text.data() + pos, text.data() + pos + count, out);
  pos += count;
  return true;
}

bool expect(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

bool DateTime::isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DateTime::daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Keeps the table index in range; 0 days means that no day fits such a month.
  if (m < 1 || m > 12) return 0;
  return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

bool DateTime::valid() const {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) &&
         hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

int DateTime::dayOfWeek() const {
  // 1970-01-01 was a Thursday (4).
  const std::int64_t days = daysFromCivil(year, month, day);
  // The added 7 keeps the remainder positive before 1970: day -1 gives (-1 + 7 + 4) % 7 = 3, a
  // Wednesday.
  return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

DateTime DateTime::addSeconds(std::int64_t seconds) const {
  const std::int64_t total = serialSeconds(*this) + seconds;
  const std::int64_t days = floorDiv(total, 86400);
  // Floor division leaves this in 0..86399 even when moving back: one second before midnight is
  // 86399 of the day before, 23:59:59.
  const std::int64_t rest = total - days * 86400;
  DateTime r;
  civilFromDays(days, r.year, r.month, r.day);
  r.hour = static_cast<int>(rest / 3600);
  r.minute = static_cast<int>(rest / 60 % 60);
  r.second = static_cast<int>(rest % 60);
  return r;
}

std::string DateTime::toIso() const {
  std::string s;
  appendDecimal(s, year, 4);
  s += '-';
  appendDecimal(s, month, 2);
  s += '-';
  appendDecimal(s, day, 2);
  s += 'T';
  appendDecimal(s, hour, 2);
  s += ':';
  appendDecimal(s, minute, 2);
  s += ':';
  appendDecimal(s, second, 2);
  return s;
}

// The C struct counts years from 1900 and months from 0, hence the two offsets.
DateTime DateTime::fromLocal(std::time_t t) {
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return DateTime{};
  // A leap second (tm_sec 60) is folded into the last second of the minute.
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec};
}

int DateTime::daysBetween(const DateTime& from, const DateTime& to) {
  return static_cast<int>(daysFromCivil(to.year, to.month, to.day) - daysFromCivil(from.year, from.month, from.day));
}

std::int64_t DateTime::secondsBetween(const DateTime& from, const DateTime& to) {
  return serialSeconds(to) - serialSeconds(from);
}

std::ostream& operator<<(std::ostream& os, const DateTime& t) { return os << t.toIso(); }

std::optional<DateTime> parseIsoMinute(std::string_view text) {
  DateTime t;
  size_t pos = 0;
  if (!readFixed(text, pos, 4, t.year) || !expect(text, pos, '-') || !readFixed(text, pos, 2, t.month) ||
      !expect(text, pos, '-') || !readFixed(text, pos, 2, t.day))
    return std::nullopt;
  if (pos >= text.size() || (text[pos] != 'T' && text[pos] != ' ')) return std::nullopt;
  ++pos;
  if (!readFixed(text, pos, 2, t.hour) || !expect(text, pos, ':') || !readFixed(text, pos, 2, t.minute))
    return std::nullopt;
  // Text after the minutes must be a colon and two digits; the next check refuses whatever follows
  // them.
  if (pos < text.size() && (!expect(text, pos, ':') || !readFixed(text, pos, 2, t.second))) return std::nullopt;
  if (pos != text.size() || !t.valid()) return std::nullopt;
  return t;
}

}  // namespace kd

/*
 * Calendar arithmetic, ordering, validation and ISO text of DateTime are checked here against
 * dates worked out by hand. Most tests walk a table whose rows sit on the edges where such code
 * tends to break: month and year ends, leap days and midnight. Seconds arithmetic is tested in
 * both directions, and ISO text is written and parsed back. Only the fromLocal test involves the
 * time zone of the machine.
 */
#include "platform/clock/date_time.h"

#include <gtest/gtest.h>

#include <ctime>

namespace kd {
namespace {

TEST(DateTime, DayOfWeekStartsOnSunday) {
  struct Case {
    DateTime date;
    int expected;
  };
  // Sunday is 0 and Saturday 6. The 1900 row guards the century rule: 1900 had no 29 February, so
  // 1 March was a Thursday (4); counting a leap day would give 5.
  const Case cases[] = {
      {{2026, 1, 4}, 0},  {{2026, 1, 5}, 1},  {{2026, 1, 10}, 6}, {{2000, 2, 29}, 2},
      {{1970, 1, 1}, 4},  {{2024, 12, 31}, 2}, {{1900, 3, 1}, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(c.date.dayOfWeek(), c.expected) << c.date.toIso();
}

TEST(DateTime, AddSecondsWalksTheCalendar) {
  struct Case {
    DateTime from;
    std::int64_t seconds;
    DateTime expected;
  };
  // Steps may be negative and may span years. In the last row, 365 of the 400 days lead to 5
  // January 2027 and the other 35 to 9 February, with the time of day untouched.
  const Case cases[] = {
      {{2026, 1, 5, 10, 0, 0}, 30, {2026, 1, 5, 10, 0, 30}},
      {{2026, 1, 5, 23, 59, 59}, 1, {2026, 1, 6, 0, 0, 0}},
      {{2026, 1, 31, 12, 0, 0}, 86400, {2026, 2, 1, 12, 0, 0}},
      {{2024, 2, 28, 0, 0, 0}, 86400, {2024, 2, 29, 0, 0, 0}},
      {{2026, 2, 28, 0, 0, 0}, 86400, {2026, 3, 1, 0, 0, 0}},
      {{2026, 12, 31, 23, 0, 0}, 3600, {2027, 1, 1, 0, 0, 0}},
      {{2026, 1, 1, 0, 0, 0}, -1, {2025, 12, 31, 23, 59, 59}},
      {{2024, 3, 1, 0, 0, 0}, -86400, {2024, 2, 29, 0, 0, 0}},
      {{2026, 1, 5, 10, 0, 0}, 400LL * 86400, {2027, 2, 9, 10, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.from.addSeconds(c.seconds), c.expected) << c.from.toIso() << " + " << c.seconds;
    // secondsBetween has to undo addSeconds exactly, sign included.
    EXPECT_EQ(DateTime::secondsBetween(c.from, c.expected), c.seconds) << c.from.toIso();
  }
}

TEST(DateTime, DaysBetweenCountsDatesNotHours) {
  struct Case {
    DateTime from, to;
    int expected;
  };
  // The time of day is ignored: one second across midnight counts as 1 day, while almost 24 hours
  // within one date count as 0. An earlier second date gives a negative count.
  const Case cases[] = {
      {{2026, 1, 5, 23, 59, 59}, {2026, 1, 6, 0, 0, 0}, 1},
      {{2026, 1, 5, 0, 0, 0}, {2026, 1, 5, 23, 59, 59}, 0},
      {{2024, 1, 1}, {2025, 1, 1}, 366},
      {{2025, 1, 1}, {2026, 1, 1}, 365},
      {{2026, 3, 1}, {2026, 2, 1}, -28},
  };
  for (const auto& c : cases) EXPECT_EQ(DateTime::daysBetween(c.from, c.to), c.expected) << c.from.toIso();
}

TEST(DateTime, ComparesChronologically) {
  const DateTime a{2025, 12, 31, 23, 59, 59};
  const DateTime b{2026, 1, 1, 0, 0, 0};
  const DateTime c{2026, 1, 1, 0, 0, 1};
  // The year decides first, so a comes before b although its month, day and time are all larger.
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_GT(c, a);
  EXPECT_EQ(b, (DateTime{2026, 1, 1, 0, 0, 0}));
  EXPECT_NE(b, c);
}

TEST(DateTime, ValidChecksDaysOfTheMonth) {
  EXPECT_TRUE((DateTime{2024, 2, 29}).valid());
  // Years divisible by 100 are leap years only when 400 divides them too, so 2000 has a 29
  // February and 2100 does not.
  EXPECT_TRUE((DateTime{2000, 2, 29}).valid());
  EXPECT_FALSE((DateTime{2100, 2, 29}).valid());
  EXPECT_FALSE((DateTime{2026, 4, 31}).valid());
  EXPECT_FALSE((DateTime{2026, 13, 1}).valid());
  EXPECT_FALSE((DateTime{2026, 1, 1, 24, 0, 0}).valid());
}

TEST(DateTime, FromLocalReadsTheLocalCalendar) {
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0. The -1 in tm_isdst lets mktime work out
  // whether daylight saving applies.
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 0;
  tm.tm_mday = 5;
  tm.tm_hour = 10;
  tm.tm_min = 7;
  tm.tm_sec = 30;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  // mktime reports failure as -1, and nothing below would mean anything then.
  ASSERT_NE(t, static_cast<std::time_t>(-1));
  EXPECT_EQ(DateTime::fromLocal(t), (DateTime{2026, 1, 5, 10, 7, 30}));
  // Only the date is compared, because a daylight saving change within the 31 days could move the
  // hour; starting at 10:07, one hour either way stays on the same date.
  EXPECT_EQ(DateTime::fromLocal(t + 86400 * 31).toIso().substr(0, 10), "2026-02-05");
}

TEST(DateTime, ParseIsoMinute) {
  struct Case {
    const char* text;
    std::optional<DateTime> expected;
  };
  // Seconds are optional and either T or a space may divide date and time, but each field needs
  // its full width and nothing may follow. Hour 24, second 60 and a trailing Z give an empty
  // result.
  const Case cases[] = {
      {"2026-01-05T10:00", DateTime{2026, 1, 5, 10, 0, 0}},
      {"2026-01-05T10:00:30", DateTime{2026, 1, 5, 10, 0, 30}},
      {"2026-01-05 23:59", DateTime{2026, 1, 5, 23, 59, 0}},
      {"2024-02-29T00:00", DateTime{2024, 2, 29, 0, 0, 0}},
      {"2026-13-01T10:00", std::nullopt},
      {"2026-02-30T10:00", std::nullopt},
      {"2100-02-29T10:00", std::nullopt},
      {"2026-01-05T24:00", std::nullopt},
      {"2026-01-05T10:00:60", std::nullopt},
      {"2026-01-05", std::nullopt},
      {"2026-01-05T10", std::nullopt},
      {"2026-01-05T10:00Z", std::nullopt},
      {"2026-01-05T10:00:", std::nullopt},
      {"2026-1-5T10:00", std::nullopt},
      {"2026-01-05X10:00", std::nullopt},
      {"", std::nullopt},
      {"tomorrow", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseIsoMinute(c.text), c.expected) << c.text;
}

TEST(DateTime, IsoTextRoundTrips) {
  const DateTime t{2026, 3, 9, 7, 5, 3};
  EXPECT_EQ(t.toIso(), "2026-03-09T07:05:03");
  EXPECT_EQ(parseIsoMinute(t.toIso()), t);
}

}  // namespace
}  // namespace kd

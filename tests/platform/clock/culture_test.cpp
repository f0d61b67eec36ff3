/*
 * Pins down the exact text of dates and numbers in en-US, de-DE and zh-CN, and what is refused
 * when such text is read. Tables hold the expected text; the general dates and the numbers are
 * formatted and then parsed back to the same value. The date table serves a second time in the
 * locale tests, which change the process-wide C++ or C locale, repeat a common set of checks and
 * put the old locale back. That restoring matters, since later tests in the process share the
 * locale.
 */
#include "platform/clock/culture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>
#include <utility>

namespace kd {
namespace {

// EXPECT_TRUE records a failure but doesn't stop the test, so an unknown name goes on with the
// default culture instead of reading an empty optional.
Culture culture(const char* name) {
  auto c = Culture::byName(name);
  EXPECT_TRUE(c.has_value()) << name;
  return c.value_or(Culture());
}

TEST(Culture, ByName) {
  EXPECT_EQ(culture("en-US").name(), "en-US");
  EXPECT_EQ(culture("de-DE").name(), "de-DE");
  // Case and the underscore don't matter in a name, but an unknown or empty one gives no culture
  // rather than the default.
  EXPECT_EQ(culture("de_de").name(), "de-DE");
  EXPECT_EQ(culture("zh_CN").name(), "zh-CN");
  EXPECT_FALSE(Culture::byName("fr-FR").has_value());
  EXPECT_FALSE(Culture::byName("").has_value());
  EXPECT_EQ(Culture().name(), "en-US");
  EXPECT_EQ(Culture::defaultCulture().name(), "en-US");
}

struct GeneralCase {
  const char* culture;
  DateTime time;
  const char* text;
};

// Midnight and noon are the edge cases of the 12-hour clock: 0:05:09 becomes 12:05:09 AM and
// 12:00:00 is PM. German pads day, month and hour to two digits, Chinese pads none of them, and
// minutes and seconds have two digits everywhere.
const GeneralCase kGeneral[] = {
    {"en-US", {2026, 1, 5, 10, 0, 0}, "1/5/2026 10:00:00 AM"},
    {"en-US", {2026, 1, 5, 0, 5, 9}, "1/5/2026 12:05:09 AM"},
    {"en-US", {2026, 1, 5, 12, 0, 0}, "1/5/2026 12:00:00 PM"},
    {"en-US", {2026, 12, 31, 23, 59, 59}, "12/31/2026 11:59:59 PM"},
    {"de-DE", {2026, 1, 5, 10, 0, 0}, "05.01.2026 10:00:00"},
    {"de-DE", {2026, 1, 5, 0, 5, 9}, "05.01.2026 00:05:09"},
    {"de-DE", {2026, 12, 31, 23, 59, 59}, "31.12.2026 23:59:59"},
    {"zh-CN", {2026, 1, 5, 10, 0, 0}, "2026/1/5 10:00:00"},
    {"zh-CN", {2026, 1, 5, 0, 5, 9}, "2026/1/5 0:05:09"},
    {"zh-CN", {2026, 12, 31, 23, 59, 59}, "2026/12/31 23:59:59"},
};

// The desktop picks the player's language from the POSIX locale.
TEST(Culture, ForLocaleFollowsTheLanguage) {
  // The part before "_", "." or "@" decides, in either case, so de_AT gives de-DE and zh_TW gives
  // zh-CN. Other languages, "C" and an empty locale fall back to en-US.
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8", "de-DE"}, {"de_AT", "de-DE"},  {"DE", "de-DE"},    {"zh_CN.UTF-8", "zh-CN"},
      {"zh_TW.Big5", "zh-CN"},  {"en_GB", "en-US"},  {"fr_FR", "en-US"}, {"C", "en-US"},
      {"POSIX", "en-US"},       {"", "en-US"},       {"de@euro", "de-DE"},
  };
  for (const auto& [locale, name] : cases) EXPECT_EQ(Culture::forLocale(locale).name(), name) << locale;
  EXPECT_EQ(culture("zh-CN").language(), "zh");
  EXPECT_EQ(culture("de-DE").language(), "de");
  EXPECT_EQ(Culture().language(), "en");
}

TEST(Culture, FormatGeneralAndReadItBack) {
  for (const auto& c : kGeneral) {
    const Culture cu = culture(c.culture);
    EXPECT_EQ(cu.formatGeneral(c.time), c.text) << c.culture;
    EXPECT_EQ(cu.parseGeneral(c.text), c.time) << c.culture << " " << c.text;
  }
}

TEST(Culture, ParseGeneralIsLenientAboutTheTime) {
  struct Case {
    const char* culture;
    const char* text;
    DateTime expected;
  };
  // Seconds may be missing, and a date alone means midnight. With a marker the hour is on the
  // 12-hour clock (2:30 pm is 14:30, 12:15:00AM is 0:15); without one, en-US takes 14:30 as it
  // stands.
  const Case cases[] = {
      {"en-US", "1/5/2026 10:00 AM", {2026, 1, 5, 10, 0, 0}},
      {"en-US", "01/05/2026 2:30 pm", {2026, 1, 5, 14, 30, 0}},
      {"en-US", "1/5/2026 14:30", {2026, 1, 5, 14, 30, 0}},
      {"en-US", " 1/5/2026 12:15:00AM ", {2026, 1, 5, 0, 15, 0}},
      {"en-US", "2/29/2024", {2024, 2, 29, 0, 0, 0}},
      {"de-DE", "5.1.2026 10:00", {2026, 1, 5, 10, 0, 0}},
      {"de-DE", "05.01.2026", {2026, 1, 5, 0, 0, 0}},
      {"zh-CN", "2026/01/05 10:00", {2026, 1, 5, 10, 0, 0}},
      {"zh-CN", "2026/1/5", {2026, 1, 5, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(culture(c.culture).parseGeneral(c.text), c.expected) << c.text;
}

TEST(Culture, ParseGeneralRejectsGarbageAndImpossibleDates) {
  struct Case {
    const char* culture;
    const char* text;
  };
  // A marker limits the hour to 1 to 12, so 13 PM and 0 AM fail. The order of the parts is fixed:
  // 13/1/2026 asks for month 13. The year needs four digits, the minute two, and the German and
  // Chinese forms take no AM or PM.
  const Case cases[] = {
      {"en-US", "13/1/2026 10:00:00 AM"}, {"en-US", "2/30/2026 1:00:00 AM"},  {"en-US", "1/5/2026 13:00:00 PM"},
      {"en-US", "1/5/2026 0:00:00 AM"},   {"en-US", "1/5/2026 10:00:00 XM"},  {"en-US", "1/5/2026 10:00:00 AM x"},
      {"en-US", "05.01.2026 10:00:00"},   {"en-US", "1/5/26 10:00:00 AM"},    {"en-US", "1/5/2026 10:0"},
      {"en-US", "hello"},                 {"en-US", ""},                      {"de-DE", "30.02.2026 10:00:00"},
      {"de-DE", "05.13.2026 10:00"},      {"de-DE", "1/5/2026 10:00:00 AM"},  {"de-DE", "05.01.2026 10:00:00 AM"},
      {"de-DE", "05.01.2026 25:00"},      {"de-DE", "05.01.2026 10:00:61"},   {"de-DE", "05.01.2026T10:00"},
      {"zh-CN", "1/5/2026 10:00:00 AM"},  {"zh-CN", "2026/2/30 10:00:00"},    {"zh-CN", "2026/1/5 10:00:00 AM"},
      {"zh-CN", "05.01.2026 10:00:00"},
  };
  for (const auto& c : cases) EXPECT_FALSE(culture(c.culture).parseGeneral(c.text).has_value()) << c.culture << " " << c.text;
}

struct NumberCase {
  double value;
  const char* en;
  const char* de;
};

// 0.1 + 0.2 is not the double nearest to 0.3, so it needs 17 digits to come back unchanged. Minus
// zero is written "0"; reading that gives plain zero, which still compares equal to -0.0.
const NumberCase kNumbers[] = {
    {37.0, "37", "37"},
    {37.2, "37.2", "37,2"},
    {-0.5, "-0.5", "-0,5"},
    {0.1 + 0.2, "0.30000000000000004", "0,30000000000000004"},
    {1.0 / 3.0, "0.3333333333333333", "0,3333333333333333"},
    {-12345678.0, "-12345678", "-12345678"},
    {-0.0, "0", "0"},
};

TEST(Culture, FormatNumberIsShortestRoundTrip) {
  const Culture en = culture("en-US");
  const Culture de = culture("de-DE");
  for (const auto& c : kNumbers) {
    EXPECT_EQ(en.formatNumber(c.value), c.en);
    EXPECT_EQ(de.formatNumber(c.value), c.de);
    EXPECT_EQ(en.parseNumber(c.en), c.value) << c.en;
    EXPECT_EQ(de.parseNumber(c.de), c.value) << c.de;
  }
}

TEST(Culture, ParseNumber) {
  struct Case {
    const char* culture;
    const char* text;
    std::optional<double> expected;
  };
  // An empty expectation means the text is refused. Grouping marks are not skipped, or "37,2"
  // would turn into 372 in en-US. "1e999" is beyond the range of a double and gives nothing, not
  // infinity.
  const Case cases[] = {
      {"en-US", "37.2", 37.2},    {"de-DE", "37,2", 37.2},     {"en-US", "-4", -4.0},      {"de-DE", " 12,5 ", 12.5},
      {"en-US", "1.5e3", 1500.0}, {"de-DE", "1,5E-1", 0.15},   {"en-US", "37,2", {}},      {"de-DE", "37.2", {}},
      {"en-US", "1,000.5", {}},   {"de-DE", "1.000,5", {}},    {"en-US", "12abc", {}},     {"en-US", "abc", {}},
      {"en-US", "", {}},          {"en-US", "-", {}},          {"en-US", "--1", {}},       {"en-US", "1-", {}},
      {"en-US", "+1", {}},        {"en-US", "inf", {}},        {"en-US", "nan", {}},       {"en-US", "0x10", {}},
      {"en-US", "1e999", {}},     {"en-US", "1 2", {}},        {"de-DE", "e5", {}},        {"de-DE", "12,5 °C", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(culture(c.culture).parseNumber(c.text), c.expected) << c.culture << " [" << c.text << "]";
}

// What every culture test above relies on, checked again under a changed process locale.
void expectCultureTextUnchanged() {
  const Culture en = culture("en-US");
  const Culture de = culture("de-DE");
  EXPECT_EQ(en.formatNumber(37.2), "37.2");
  EXPECT_EQ(de.formatNumber(37.2), "37,2");
  EXPECT_EQ(en.parseNumber("37.2"), 37.2);
  EXPECT_FALSE(en.parseNumber("37,2").has_value());
  EXPECT_EQ(de.parseNumber("37,2"), 37.2);
  EXPECT_FALSE(de.parseNumber("37.2").has_value());
  // Seven digits are enough to show grouping: under the locale below, a plain stream would write
  // 1.234.567. The years in the date table would likewise turn into 2.026.
  EXPECT_EQ(en.formatNumber(1234567.0), "1234567");
  for (const auto& c : kGeneral) {
    EXPECT_EQ(culture(c.culture).formatGeneral(c.time), c.text);
    EXPECT_EQ(culture(c.culture).parseGeneral(c.text), c.time);
  }
}

// A German-style C++ locale built in code, so the test runs even where no system locale is installed.
struct GermanPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The character has the value 3, not the digit: groups of three, repeated to the left.
  std::string do_grouping() const override { return "\3"; }
};

TEST(CultureLocale, GlobalCppLocaleChangesNothing) {
  // The locale takes over the facet made with new and deletes it with its last copy, so there is
  // no delete here.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new GermanPunct));
  expectCultureTextUnchanged();
  std::locale::global(previous);
}

TEST(CultureLocale, CNumericLocaleChangesNothing) {
  // Copied into a string, because a later setlocale() may overwrite the text this pointer leads
  // to.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  const char* installed = nullptr;
  // The names differ between systems. A failed setlocale() changes nothing, so the first name that
  // works is the locale the checks run under.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro", "de_AT.UTF-8", "fr_FR.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      installed = name;
      break;
    }
  if (installed == nullptr) {
    std::setlocale(LC_NUMERIC, previous.c_str());
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  expectCultureTextUnchanged();
  std::setlocale(LC_NUMERIC, "C");
  expectCultureTextUnchanged();
  std::setlocale(LC_NUMERIC, previous.c_str());
}

}  // namespace
}  // namespace kd

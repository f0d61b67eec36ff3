/*
 * Checks that whole numbers turn into plain digits, alone or appended with leading zeros, whatever
 * the global C++ locale says. Tables cover the ends of the integer ranges and the padding.
 */
#include "platform/core/decimal_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <locale>
#include <string>

namespace kd {
namespace {

struct DecimalCase {
  long long value;
  const char* text;
};

// LLONG_MIN has no positive counterpart in a long long, so flipping the sign first would overflow.
const DecimalCase kCases[] = {
    {0, "0"},
    {7, "7"},
    {-42, "-42"},
    {1234567, "1234567"},
    {INT_MAX, "2147483647"},
    {INT_MIN, "-2147483648"},
    {LLONG_MAX, "9223372036854775807"},
    {LLONG_MIN, "-9223372036854775808"},
};

TEST(Decimal, WritesEveryWholeNumberAsPlainDigits) {
  for (const auto& c : kCases) EXPECT_EQ(decimal(c.value), c.text) << c.text;
}

struct PaddedCase {
  long long value;
  int width;
  const char* text;
};

// Dates in file names and settings: zeros fill up to the width, after the sign.
const PaddedCase kPadded[] = {
    {7, 2, "07"}, {2027, 4, "2027"}, {12345, 4, "12345"}, {0, 2, "00"}, {-7, 3, "-007"}, {5, 0, "5"},
    {LLONG_MIN, 2, "-9223372036854775808"},
};

TEST(Decimal, AppendsZeroPaddedNumbersAfterWhatIsThere) {
  // The width counts digits without the sign, so -7 at 3 is "-007", and it never shortens: 12345
  // at 4 keeps five digits.
  for (const auto& c : kPadded) {
    std::string out = "x";
    appendDecimal(out, c.value, c.width);
    EXPECT_EQ(out, std::string("x") + c.text) << c.text;
  }
}

// A locale that groups thousands with dots, as a German one does.
struct DottedThousands : std::numpunct<char> {
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(Decimal, IgnoresAGroupingProcessLocale) {
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new DottedThousands));
  // Converted under the dotted locale but compared after the old one is back, so a failing
  // comparison can't leave it set.
  const std::string big = decimal(1234567);
  const std::string negative = decimal(-1000);
  std::locale::global(before);
  EXPECT_EQ(big, "1234567");
  EXPECT_EQ(negative, "-1000");
}

}  // namespace
}  // namespace kd

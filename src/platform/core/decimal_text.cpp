/*
 * Writes whole numbers with std::to_chars, which ignores every locale; one function returns a new
 * string, the other appends to the caller's, padding with zeros.
 */
#include "platform/core/decimal_text.h"

#include <charconv>

namespace kd {

std::string decimal(long long value) {
  // 19 digits and a sign hold every long long.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void appendDecimal(std::string& out, long long value, int width) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  const char* digits = buffer;
  if (value < 0) {
    out += '-';
    ++digits;
  }
  // For -7 and width 3 the sign is already out, so one digit counts and two zeros go in: "-007".
  for (int n = static_cast<int>(result.ptr - digits); n < width; ++n) out += '0';
  out.append(digits, static_cast<size_t>(result.ptr - digits));
}

}  // namespace kd

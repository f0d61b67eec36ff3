#include "platform/core/decimal_text.h"

#include <charconv>

namespace kd {

std::string decimal(long long value) {
  // 19 digits and a sign hold every long long.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace kd

/*
 * Maps raw 32-bit draws to integers, floats and GUIDs. They all advance one engine, so the order
 * of calls is part of what a seed reproduces. An empty integer range draws nothing, other integers
 * may take several draws, and a GUID takes four.
 */
#include "platform/random/random.h"

#include <algorithm>

namespace kd {

Random::Random(std::uint32_t seed) : engine_(seed) {}

void Random::reseed(std::uint32_t seed) { engine_.seed(seed); }

std::uint32_t Random::nextU32() { return static_cast<std::uint32_t>(engine_()); }

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widened before subtracting: from the lowest to the highest 32-bit int the span is 4294967295,
  // which an int cannot hold.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Rejection keeps every value equally likely: draws at or above the largest multiple of the
  // span that fits in 32 bits are thrown away.
  constexpr std::uint64_t kOutcomes = std::uint64_t{1} << 32;
  // For a span of 10 the remainder is 6, so draws from 4294967290 up are refused.
  const std::uint64_t limit = kOutcomes - kOutcomes % span;
  std::uint64_t x = nextU32();
  while (x >= limit) x = nextU32();
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(x % span));
}

// Dividing by the largest possible draw, not by 2^32, lets the result reach exactly 1.
float Random::value() { return static_cast<float>(static_cast<double>(nextU32()) / 4294967295.0); }

float Random::range(float min, float max) {
  const double t = static_cast<double>(nextU32()) / 4294967295.0;
  const double v = static_cast<double>(min) + (static_cast<double>(max) - static_cast<double>(min)) * t;
  // std::clamp needs its bounds in order, while the arguments may come reversed.
  return std::clamp(static_cast<float>(v), std::min(min, max), std::max(min, max));
}

std::string Random::guid() {
  unsigned char bytes[16];
  for (int i = 0; i < 16; i += 4) {
    const std::uint32_t r = nextU32();
    // Shifting takes the low byte first on every machine, so the text does not depend on byte
    // order.
    for (int b = 0; b < 4; ++b) bytes[i + b] = static_cast<unsigned char>(r >> (8 * b));
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s;
  s.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
    s += kHex[bytes[i] >> 4];
    s += kHex[bytes[i] & 0x0F];
  }
  return s;
}

}  // namespace kd

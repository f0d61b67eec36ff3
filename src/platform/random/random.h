#pragma once
// The game's random numbers. Seedable, and the numbers come from our own mapping over
// std::mt19937, so a seed gives the same play on every standard library.
#include <cstdint>
#include <random>
#include <string>

namespace kd {

class Random {
 public:
  explicit Random(std::uint32_t seed);

  void reseed(std::uint32_t seed);

  // An integer in [min, maxExclusive); `min` when maxExclusive <= min.
  int range(int min, int maxExclusive);
  // A float between min and max, both ends included (the arguments may come in either order).
  float range(float min, float max);
  // A float in [0, 1], both ends included.
  float value();
  // A random version-4 GUID, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" in lower case (y is 8, 9, a or b).
  std::string guid();
  // The raw 32-bit output of the generator.
  std::uint32_t nextU32();

 private:
  std::mt19937 engine_;
};

}  // namespace kd

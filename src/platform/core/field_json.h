#pragma once
// The JSON helpers of the field kinds, for the sources that read a kind of their own (a button's
// action, a grid's padding, an animation's colour keys). Component headers include field_codec.h.
#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/field_codec.h"

namespace kd {

// A number; a FieldError for anything else.
float fieldNumber(const Json& j);

// Exactly N numbers in an array.
template <size_t N>
std::array<float, N> fieldNumbers(const Json& j) {
  if (!j.is_array() || j.size() != N)
    throw FieldError("expected an array of " + std::to_string(N) + " numbers, found " + j.dump());
  std::array<float, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = fieldNumber(j[i]);
  return out;
}

// [r, g, b(, a)] or "#rrggbb(aa)".
void readColor(const Json& j, Color& v);

}  // namespace kd

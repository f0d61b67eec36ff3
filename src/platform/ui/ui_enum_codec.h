/*
 * Converts enumerations to and from JSON through a table of names. KD_NAMED_ENUM supplies that
 * table as EnumNames<E> and derives FieldCodec<E> from the shared codec, so the field system picks
 * it up by type. A name's index in the table is the enumeration value in both directions.
 */
#pragma once
// Scene files may name the values of the UI's enumerations ("movementType": "Clamped") or give
// their numbers. Values must run 0, 1, 2, ... in the order of the names.
#include <iterator>
#include <string>
#include <string_view>

#include "platform/core/component_registry.h"
#include "platform/core/field_codec.h"

namespace kd {

// Declared without a body, so using the codec for an enumeration that has no name table fails to
// compile.
template <class E>
struct EnumNames;

template <class E>
struct NamedEnumCodec {
  static constexpr const char* kind = "enum";
  static void read(const Json& j, E& v, const FieldReadContext&) {
    constexpr auto& names = EnumNames<E>::names;
    constexpr int count = static_cast<int>(std::size(names));
    if (j.is_string()) {
      std::string text = j.get<std::string>();
      // Matching is exact, including case: "Clamped" is found, "clamped" ends in the error that
      // lists the known names.
      for (int i = 0; i < count; ++i)
        if (names[i] == text) {
          v = static_cast<E>(i);
          return;
        }
      std::string known;
      for (int i = 0; i < count; ++i) known += (i ? ", " : "") + std::string(names[i]);
      throw FieldError("unknown value " + j.dump() + " (one of " + known + ")");
    }
    // Fractional numbers are refused too, even 1.0, because JSON holds them as floating point.
    if (!j.is_number_integer()) throw FieldError("expected a value name or number, found " + j.dump());
    int n = j.get<int>();
    if (n < 0 || n >= count) throw FieldError("value " + std::to_string(n) + " is out of range");
    v = static_cast<E>(n);
  }
  static Json write(const E& v) {
    constexpr auto& names = EnumNames<E>::names;
    int n = static_cast<int>(v);
    // A value outside the table is written as its plain number, since using it as an index would
    // read past the names.
    if (n >= 0 && n < static_cast<int>(std::size(names))) return std::string(names[n]);
    return n;
  }
};

}  // namespace kd

// Use inside namespace kd, right after the enumeration.
#define KD_NAMED_ENUM(E, ...)                                    \
  template <>                                                    \
  struct EnumNames<E> {                                          \
    static constexpr std::string_view names[] = {__VA_ARGS__};   \
  };                                                             \
  template <>                                                    \
  struct FieldCodec<E> : NamedEnumCodec<E> {}

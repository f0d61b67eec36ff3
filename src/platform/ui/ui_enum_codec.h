#pragma once
// Scene files may name the values of the UI's enumerations ("movementType": "Clamped") or give
// their numbers. Values must run 0, 1, 2, ... in the order of the names.
#include <iterator>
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
  static const FieldKind& kind() {
    constexpr auto& names = EnumNames<E>::names;
    static const FieldKind k = namedEnumFieldKind(names, std::size(names), &field_parts::getInt<E>, &field_parts::setInt<E>,
                                                  &field_parts::copy<E>);
    return k;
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

/*
 * Reads a colour from hex text or a number array and gives the path text that reference fields
 * write.
 */
#include "platform/core/field_codec.h"

#include <charconv>

namespace kd {

std::string pathForDump(const GameObject* object) { return object ? object->path() : std::string(); }

void FieldCodec<Color>::read(const Json& j, Color& v, const FieldReadContext&) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8) throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + j.dump());
    float parts[4] = {1, 1, 1, 1};
    // Two hex digits make one channel: "#ff8000" gives 1, 128/255 (about 0.502) and 0, and alpha
    // keeps its preset 1. The length check above keeps i below 4.
    for (size_t i = 0; i * 2 < s.size(); ++i) {
      unsigned value = 0;
      auto [ptr, ec] = std::from_chars(s.data() + i * 2, s.data() + i * 2 + 2, value, 16);
      // from_chars stops at the first non-hex character without an error, so "1g" is caught only
      // by the end pointer.
      if (ec != std::errc() || ptr != s.data() + i * 2 + 2) throw FieldError("bad colour text " + j.dump());
      parts[i] = static_cast<float>(value) / 255.0f;
    }
    v = {parts[0], parts[1], parts[2], parts[3]};
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    throw FieldError("expected a colour [r, g, b] or [r, g, b, a], found " + j.dump());
  v.r = detail::number(j[0]);
  v.g = detail::number(j[1]);
  v.b = detail::number(j[2]);
  v.a = j.size() == 4 ? detail::number(j[3]) : 1.0f;
}

}  // namespace kd

#pragma once
// Rich-text tags of UI texts: <color=#rrggbb>, <color=#rrggbbaa>, <color=name>, <size=N>, <b>
// and <i>, each closed by its </tag>. A text becomes runs of one style each. Tags nest; a closing
// tag ends the latest open tag of its kind. Unknown tags and tags with bad values stay as text;
// closing tags with nothing open of their kind are dropped; open tags last to the end.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace kd {

struct TextStyle {
  Color color{1, 1, 1, 1};
  int size = 32;
  bool bold = false;
  bool italic = false;
  bool operator==(const TextStyle&) const = default;
};

struct TextRun {
  std::string text;
  Color color{1, 1, 1, 1};
  int size = 32;
  bool bold = false;
  bool italic = false;
  bool operator==(const TextRun&) const = default;
};

// Runs in order; neighbouring runs of the same style are merged and empty runs left out.
std::vector<TextRun> parseRichText(std::string_view text, const TextStyle& base = {});
// "#rrggbb", "#rrggbbaa" or a colour name ("red", "lime", "lightblue", ...).
std::optional<Color> parseRichTextColor(std::string_view value);

}  // namespace kd

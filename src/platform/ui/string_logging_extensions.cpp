/*
 * Builds tagged strings by putting an opening and a closing tag around the message. The message
 * goes in unchanged, so tags already inside it stay and calls can be nested, as in Bold(Sized("a",
 * 20)).
 */
#include "platform/ui/string_logging_extensions.h"

#include <array>

namespace kd::StringLoggingExtensions {

namespace {
// Indexed by the numeric value of Colors, so the order and the count must match that enumeration.
constexpr std::array<std::string_view, 21> kColorNames = {
    "aqua", "black", "blue", "brown", "cyan", "darkblue", "fuchsia", "green", "grey", "lightblue", "lime",
    "magenta", "maroon", "navy", "olive", "purple", "red", "silver", "teal", "white", "yellow",
};

std::string wrap(std::string_view open, std::string_view message, std::string_view close) {
  std::string out;
  out.reserve(open.size() + message.size() + close.size());
  out.append(open).append(message).append(close);
  return out;
}
}  // namespace

std::string_view ColorName(Colors color) {
  const auto index = static_cast<size_t>(color);
  // A number cast to Colors from outside the list gives "white" instead of reading past the array.
  return index < kColorNames.size() ? kColorNames[index] : std::string_view("white");
}

std::string Colored(std::string_view message, Colors color) { return Colored(message, ColorName(color)); }

// The code goes into the tag as given, with no check that it names a colour.
std::string Colored(std::string_view message, std::string_view colorCode) {
  return wrap("<color=" + std::string(colorCode) + ">", message, "</color>");
}

std::string Sized(std::string_view message, int size) { return wrap("<size=" + std::to_string(size) + ">", message, "</size>"); }

std::string Bold(std::string_view message) { return wrap("<b>", message, "</b>"); }

std::string Italics(std::string_view message) { return wrap("<i>", message, "</i>"); }

}  // namespace kd::StringLoggingExtensions

#pragma once
// Wraps log texts in rich-text tags: coloured, sized, bold or italic.
#include <string>
#include <string_view>

namespace kd {

// The value's name is the rich-text colour name written into the tag.
enum class Colors {
  aqua, black, blue, brown, cyan, darkblue, fuchsia, green, grey, lightblue, lime,
  magenta, maroon, navy, olive, purple, red, silver, teal, white, yellow,
};

namespace StringLoggingExtensions {

std::string_view ColorName(Colors color);
std::string Colored(std::string_view message, Colors color);
std::string Colored(std::string_view message, std::string_view colorCode);
std::string Sized(std::string_view message, int size);
std::string Bold(std::string_view message);
std::string Italics(std::string_view message);

}  // namespace StringLoggingExtensions

}  // namespace kd

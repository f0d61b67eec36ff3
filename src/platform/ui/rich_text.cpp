/*
 * Splits a tagged string into runs of uniform style. The parser scans for angle brackets, lets the
 * tag reader judge what lies between them, and keeps a list of the tags still open. After each
 * accepted opening or matched closing tag the current style is worked out again from the base
 * style and that list, and plain text is appended under the style in force. Colour values go
 * through the public colour parser, which can also be used alone.
 */
#include "platform/ui/rich_text.h"

#include <array>
#include <charconv>

namespace kd {
namespace {

struct NamedColor {
  std::string_view name;
  unsigned rgb;
};

constexpr std::array<NamedColor, 22> kNamedColors{{
    {"aqua", 0x00ffff},      {"black", 0x000000},  {"blue", 0x0000ff},   {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},      {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000},
    {"grey", 0x808080},      {"lightblue", 0xadd8e6}, {"lime", 0x00ff00}, {"magenta", 0xff00ff},
    {"maroon", 0x800000},    {"navy", 0x000080},   {"olive", 0x808000},  {"orange", 0xffa500},
    {"purple", 0x800080},    {"red", 0xff0000},    {"silver", 0xc0c0c0}, {"teal", 0x008080},
    {"white", 0xffffff},     {"yellow", 0xffff00},
}};

// Takes one byte out of a packed colour and scales it to 0..1: orange, 0xffa500, at shift 8 gives
// 0xa5 = 165, about 0.647.
float channel(unsigned value, int shift) { return static_cast<float>((value >> shift) & 0xff) / 255.0f; }

// Quotes come off only as a matching pair; a lone or mismatched quote stays in the value, which
// then fails to parse.
std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

enum class Kind { Color, Size, Bold, Italic };

// Only the field that belongs to `kind` carries a value, and closing tags fill in `kind` alone.
struct OpenTag {
  Kind kind;
  Color color;
  int size;
};

// Reads one tag's inside (between < and >). Returns false when it is not a tag we know.
bool readTag(std::string_view inside, bool& closing, OpenTag& tag) {
  closing = !inside.empty() && inside.front() == '/';
  if (closing) inside.remove_prefix(1);
  size_t eq = inside.find('=');
  std::string_view name = inside.substr(0, eq);
  std::string_view value = eq == std::string_view::npos ? std::string_view() : unquote(inside.substr(eq + 1));
  bool hasValue = eq != std::string_view::npos;
  if (closing) {
    // A closing tag takes no value, so </color=red> is left as text.
    if (hasValue) return false;
    if (name == "color") tag.kind = Kind::Color;
    else if (name == "size") tag.kind = Kind::Size;
    else if (name == "b") tag.kind = Kind::Bold;
    else if (name == "i") tag.kind = Kind::Italic;
    else return false;
    return true;
  }
  if (name == "b" || name == "i") {
    if (hasValue) return false;
    tag.kind = name == "b" ? Kind::Bold : Kind::Italic;
    return true;
  }
  if (name == "color") {
    auto c = parseRichTextColor(value);
    if (!c) return false;
    tag.kind = Kind::Color;
    tag.color = *c;
    return true;
  }
  if (name == "size") {
    int size = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
    // The number must use up the whole value: "12px" stops at the p and is refused, as are zero,
    // negative and overflowing sizes.
    if (value.empty() || ec != std::errc() || ptr != value.data() + value.size() || size <= 0) return false;
    tag.kind = Kind::Size;
    tag.size = size;
    return true;
  }
  return false;
}

// Starting again from the base means a tag can be taken out of the middle of the list without
// undoing anything. Later entries win, so the innermost colour or size applies.
TextStyle styleOf(const TextStyle& base, const std::vector<OpenTag>& open) {
  TextStyle s = base;
  for (const auto& t : open) {
    switch (t.kind) {
      case Kind::Color: s.color = t.color; break;
      case Kind::Size: s.size = t.size; break;
      case Kind::Bold: s.bold = true; break;
      case Kind::Italic: s.italic = true; break;
    }
  }
  return s;
}

}  // namespace

// Names are compared exactly, so "Red" finds nothing; hex digits may be in either case.
std::optional<Color> parseRichTextColor(std::string_view value) {
  if (!value.empty() && value.front() == '#') {
    value.remove_prefix(1);
    if (value.size() != 6 && value.size() != 8) return std::nullopt;
    unsigned bits = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), bits, 16);
    if (ec != std::errc() || ptr != value.data() + value.size()) return std::nullopt;
    // Six digits gain an opaque alpha byte, ff8000 becoming ff8000ff, so both lengths share the
    // shifts below.
    if (value.size() == 6) bits = (bits << 8) | 0xffu;
    return Color{channel(bits, 24), channel(bits, 16), channel(bits, 8), channel(bits, 0)};
  }
  for (const auto& named : kNamedColors)
    if (named.name == value) return Color{channel(named.rgb, 16), channel(named.rgb, 8), channel(named.rgb, 0), 1};
  return std::nullopt;
}

std::vector<TextRun> parseRichText(std::string_view text, const TextStyle& base) {
  std::vector<TextRun> runs;
  std::vector<OpenTag> open;
  TextStyle style = base;
  // Joins text to the last run when the styles match, so a refused tag or a stray bracket does not
  // split the text around it into separate runs.
  auto append = [&](std::string_view part) {
    if (part.empty()) return;
    if (!runs.empty()) {
      TextRun& last = runs.back();
      if (last.color == style.color && last.size == style.size && last.bold == style.bold && last.italic == style.italic) {
        last.text.append(part);
        return;
      }
    }
    runs.push_back({std::string(part), style.color, style.size, style.bold, style.italic});
  };
  size_t i = 0;
  while (i < text.size()) {
    size_t lt = text.find('<', i);
    if (lt == std::string_view::npos) {
      append(text.substr(i));
      break;
    }
    append(text.substr(i, lt - i));
    size_t gt = text.find('>', lt + 1);
    // A second '<' before the '>' means this one opens no tag.
    size_t nextLt = text.find('<', lt + 1);
    if (gt == std::string_view::npos || (nextLt != std::string_view::npos && nextLt < gt)) {
      // Only the bracket itself becomes text and the scan resumes right after it, so in "a < b
      // <b>c" the later <b> still counts as a tag.
      append(text.substr(lt, 1));
      i = lt + 1;
      continue;
    }
    bool closing = false;
    OpenTag tag{};
    if (!readTag(text.substr(lt + 1, gt - lt - 1), closing, tag)) {
      // A refused tag is kept whole, brackets included.
      append(text.substr(lt, gt - lt + 1));
    } else if (!closing) {
      open.push_back(tag);
      style = styleOf(base, open);
    } else {
      // Searches from the newest tag back, and closing need not follow nesting order: in
      // "<color=red><b>x</color>y" the colour entry goes while bold stays, so y is bold in the
      // base colour. Without a match the closing tag simply disappears.
      for (size_t k = open.size(); k-- > 0;)
        if (open[k].kind == tag.kind) {
          open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
          style = styleOf(base, open);
          break;
        }
    }
    i = gt + 1;
  }
  return runs;
}

}  // namespace kd

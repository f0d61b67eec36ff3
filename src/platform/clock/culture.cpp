/*
 * Turns dates, times and numbers into text and back for three fixed cultures. The kind chosen at
 * construction decides the field order, the separators and the decimal character, and the
 * formatters and parsers branch on it. Date parsing trims the text and walks a small scanner over
 * it, field by field, then lets DateTime::valid judge the result. Number parsing first rewrites
 * the text with '.' as separator, so the standard conversion sees one notation for every culture.
 * Text that does not fit gives nullopt, not a partial value.
 */
#include "platform/clock/culture.h"

#include <charconv>
#include <cmath>

#include "platform/core/decimal_text.h"

namespace kd {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A small left-to-right reader over the text being parsed.
struct Scanner {
  std::string_view text;
  size_t pos = 0;

  bool atEnd() const { return pos >= text.size(); }
  // Reads between `minDigits` and `maxDigits` decimal digits.
  bool digits(size_t minDigits, size_t maxDigits, int& out) {
    // A run longer than maxDigits fails instead of being split: with a limit of 2, "123" is
    // refused, not read as 12 with a 3 left over. On failure neither `pos` nor `out` changes.
    size_t n = 0;
    while (pos + n < text.size() && n < maxDigits && text[pos + n] >= '0' && text[pos + n] <= '9') ++n;
    if (n < minDigits) return false;
    if (pos + n < text.size() && text[pos + n] >= '0' && text[pos + n] <= '9') return false;
    std::from_chars(text.data() + pos, text.data() + pos + n, out);
    pos += n;
    return true;
  }
  bool literal(char c) {
    if (atEnd() || text[pos] != c) return false;
    ++pos;
    return true;
  }
  bool spaces() {
    size_t start = pos;
    while (!atEnd() && isSpace(text[pos])) ++pos;
    return pos > start;
  }
};

// Maps ASCII letters only, so the process locale has no say in how names are matched.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

Culture::Culture() : Culture(Kind::EnUs) {}

Culture::Culture(Kind kind)
    : kind_(kind),
      name_(kind == Kind::EnUs ? "en-US" : kind == Kind::DeDe ? "de-DE" : "zh-CN"),
      decimal_(kind == Kind::DeDe ? ',' : '.') {}

std::optional<Culture> Culture::byName(std::string_view name) {
  std::string key;
  for (char c : name) key += c == '_' ? '-' : lower(c);
  if (key == "en-us") return Culture(Kind::EnUs);
  if (key == "de-de") return Culture(Kind::DeDe);
  if (key == "zh-cn") return Culture(Kind::ZhCn);
  return std::nullopt;
}

Culture Culture::forLocale(std::string_view locale) {
  // "de_AT.UTF-8@euro": only the language before '_', '-', '.' or '@' counts.
  std::string language;
  // Stopping at the first separator makes "de_AT" and "de" both German, while "C" matches neither
  // language and ends as en-US.
  for (char c : locale) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    language += lower(c);
  }
  if (language == "de") return Culture(Kind::DeDe);
  if (language == "zh") return Culture(Kind::ZhCn);
  return Culture(Kind::EnUs);
}

// Relies on each culture name starting with a two-letter language code.
std::string Culture::language() const { return name_.substr(0, 2); }

Culture Culture::defaultCulture() { return Culture(Kind::EnUs); }

std::string Culture::formatGeneral(const DateTime& t) const {
  std::string s;
  if (kind_ == Kind::EnUs) {
    appendDecimal(s, t.month, 1);
    s += '/';
    appendDecimal(s, t.day, 1);
    s += '/';
    appendDecimal(s, t.year, 4);
    s += ' ';
    // Midnight and noon both show as 12: hour 0 gives 12 AM, 12 gives 12 PM and 13 gives 1 PM.
    const int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    appendDecimal(s, h12, 1);
    s += ':';
    appendDecimal(s, t.minute, 2);
    s += ':';
    appendDecimal(s, t.second, 2);
    s += t.hour < 12 ? " AM" : " PM";
  } else if (kind_ == Kind::ZhCn) {
    appendDecimal(s, t.year, 4);
    s += '/';
    appendDecimal(s, t.month, 1);
    s += '/';
    appendDecimal(s, t.day, 1);
    s += ' ';
    appendDecimal(s, t.hour, 1);
    s += ':';
    appendDecimal(s, t.minute, 2);
    s += ':';
    appendDecimal(s, t.second, 2);
  } else {
    appendDecimal(s, t.day, 2);
    s += '.';
    appendDecimal(s, t.month, 2);
    s += '.';
    appendDecimal(s, t.year, 4);
    s += ' ';
    appendDecimal(s, t.hour, 2);
    s += ':';
    appendDecimal(s, t.minute, 2);
    s += ':';
    appendDecimal(s, t.second, 2);
  }
  return s;
}

std::optional<DateTime> Culture::parseGeneral(std::string_view text) const {
  Scanner sc{trim(text)};
  DateTime t;
  // A text with only a date therefore means midnight, and a time without seconds means second 0.
  t.hour = t.minute = t.second = 0;
  if (kind_ == Kind::EnUs) {
    if (!sc.digits(1, 2, t.month) || !sc.literal('/') || !sc.digits(1, 2, t.day) || !sc.literal('/') ||
        !sc.digits(4, 4, t.year))
      return std::nullopt;
  } else if (kind_ == Kind::ZhCn) {
    if (!sc.digits(4, 4, t.year) || !sc.literal('/') || !sc.digits(1, 2, t.month) || !sc.literal('/') ||
        !sc.digits(1, 2, t.day))
      return std::nullopt;
  } else {
    if (!sc.digits(1, 2, t.day) || !sc.literal('.') || !sc.digits(1, 2, t.month) || !sc.literal('.') ||
        !sc.digits(4, 4, t.year))
      return std::nullopt;
  }
  // Trailing spaces were trimmed, so anything left after the date has to be a time set off by at
  // least one space.
  if (!sc.atEnd()) {
    if (!sc.spaces() || !sc.digits(1, 2, t.hour) || !sc.literal(':') || !sc.digits(2, 2, t.minute))
      return std::nullopt;
    // The seconds are optional, but once their colon is consumed two digits must follow, so
    // "10:00:" is refused.
    if (sc.literal(':') && !sc.digits(2, 2, t.second)) return std::nullopt;
    if (kind_ == Kind::EnUs && !sc.atEnd()) {
      sc.spaces();
      // Exactly two characters must remain, which also keeps the two reads below inside the text.
      // The space before them is optional, so "10:00AM" is read too.
      if (sc.text.size() - sc.pos != 2) return std::nullopt;
      const char a = lower(sc.text[sc.pos]);
      const char m = lower(sc.text[sc.pos + 1]);
      if ((a != 'a' && a != 'p') || m != 'm') return std::nullopt;
      if (t.hour < 1 || t.hour > 12) return std::nullopt;
      // The remainder turns 12 into 0 before the half-day is added: 12 AM becomes 0, 12 PM becomes
      // 12 and 3 PM becomes 15.
      t.hour = t.hour % 12 + (a == 'p' ? 12 : 0);
      sc.pos += 2;
    }
    if (!sc.atEnd()) return std::nullopt;
  }
  // The scanner checks digit counts only, so a date such as February 30 gets this far and is
  // refused here.
  if (!t.valid()) return std::nullopt;
  return t;
}

std::string Culture::formatNumber(double value) const {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0.0) return "0";  // also for -0
  char buf[64];
  // Without a format argument to_chars picks the shortest text that reads back exactly, which may
  // have an exponent: 100000 becomes "1e+05". parseNumber accepts that form, sign included.
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  std::string s(buf, res.ptr);
  if (decimal_ != '.')
    for (char& c : s)
      if (c == '.') c = decimal_;
  return s;
}

std::optional<double> Culture::parseNumber(std::string_view text) const {
  text = trim(text);
  if (text.empty() || text.size() > 128) return std::nullopt;
  // Only digits, one leading '-', the culture's separator and an exponent are allowed; checking
  // here keeps "inf", "nan", hex and the other culture's separator out of from_chars.
  std::string s;
  bool sawDigit = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      sawDigit = true;
      s += c;
    } else if (c == decimal_) {
      s += '.';
    } else if (c == 'e' || c == 'E') {
      if (!sawDigit) return std::nullopt;
      s += 'e';
    } else if (c == '-' || c == '+') {
      const bool leading = i == 0 && c == '-';
      // A sign inside the text is allowed only straight after the exponent letter, as in "1e-5";
      // "1-5" fails.
      const bool afterExponent = i > 0 && (text[i - 1] == 'e' || text[i - 1] == 'E');
      if (!leading && !afterExponent) return std::nullopt;
      s += c;
    } else {
      return std::nullopt;
    }
  }
  double value = 0.0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  // The loop above checks characters, not their arrangement. "1.2.3" and "1e" pass it, but
  // from_chars stops early on them, so the end pointer exposes the leftover text. A value out of
  // range for double sets the error code.
  if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace kd

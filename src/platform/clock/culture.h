#pragma once
// How dates, times and numbers are written for the player's culture. Everything here is done by
// hand with std::to_chars / std::from_chars, so the process locale (LC_NUMERIC,
// std::locale::global) never changes what is read or written.
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock/date_time.h"

namespace kd {

class Culture {
 public:
  // en-US.
  Culture();

  // "en-US", "de-DE" or "zh-CN" (letter case and '_' for '-' do not matter); anything else gives
  // nullopt.
  static std::optional<Culture> byName(std::string_view name);
  // The culture for a POSIX locale ("de_DE.UTF-8", "zh_TW", "C"): German and Chinese by their
  // language, everything else en-US.
  static Culture forLocale(std::string_view locale);
  static Culture defaultCulture();

  const std::string& name() const { return name_; }
  // "en", "de" or "zh": the language the player's texts are written in.
  std::string language() const;
  char decimalSeparator() const { return decimal_; }

  // General date-time text: en-US "1/5/2026 10:00:00 AM", de-DE "05.01.2026 10:00:00",
  // zh-CN "2026/1/5 10:00:00".
  std::string formatGeneral(const DateTime& t) const;
  // Reads the culture's own general text. Seconds, and then the whole time of day, may be left
  // out; en-US also reads a 24-hour time without AM/PM. Garbage and impossible dates give nullopt.
  std::optional<DateTime> parseGeneral(std::string_view text) const;

  // Whole numbers without decimals ("37"), otherwise the shortest text that reads back to the
  // same double, with the culture's decimal separator ("37.2" / "37,2"). Non-finite values give
  // "NaN", "Infinity" and "-Infinity".
  std::string formatNumber(double value) const;
  // Reads an optionally negative decimal number (an exponent is allowed) with the culture's
  // separator. Surrounding spaces are allowed; group separators, trailing junk and non-finite
  // values give nullopt.
  std::optional<double> parseNumber(std::string_view text) const;

 private:
  enum class Kind { EnUs, DeDe, ZhCn };
  explicit Culture(Kind kind);

  Kind kind_;
  std::string name_;
  char decimal_;
};

}  // namespace kd

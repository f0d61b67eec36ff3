#pragma once
// Whole numbers written as plain decimal text ("-42", "1234567"), the same on every machine: no
// grouping, no locale digits, whatever the process locale (LC_NUMERIC, std::locale::global) says.
// Settings values, object names ("Day3") and log lines are read back or compared as text, so they
// must not change with the player's locale.
#include <string>

namespace kd {

std::string decimal(long long value);

// Appends `value` with at least `width` digits, zeros in front and the sign before them
// ("-007"): the dates and times in file names, settings and culture texts.
void appendDecimal(std::string& out, long long value, int width = 0);

}  // namespace kd

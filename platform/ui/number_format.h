#pragma once
// Numbers as text for labels (scores, money, timers), in a fixed, culture-free style: '.' for decimals,
// ',' between thousands.
//   ""  or "G"  up to 7 significant digits, no trailing zeros      1234.5  -> "1234.5"
//   "F2"        fixed decimals (default 2)                          3.14159 -> "3.14"
//   "N0"        fixed decimals with thousands separators            12345.6 -> "12,346"
//   "D3"        whole number, zero-padded to the digit count        7       -> "007"
//   "P0"        percent: times 100, fixed decimals, then '%'        0.256   -> "26%"
//   custom      '0' a digit that is always shown, '#' one that is shown when needed, '.' the decimal
//               point, ',' in the whole part groups thousands, '%' multiplies by 100; anything else is
//               copied: "0.0", "#,##0", "x0", "00:00" is not a time (use two numbers).
// Composite patterns put a number in text: "{0}", "{0:N0} coins", "Level {0:D2}". Not-a-number and
// infinities print as "NaN", "Infinity" and "-Infinity"; rounding is half away from zero.
#include <string>
#include <string_view>

namespace platform {

std::string FormatNumber(double value, std::string_view format = {});
// Replaces every "{0}" or "{0:<format>}" in `pattern`; "{{" and "}}" stand for braces. A pattern without
// a placeholder is taken as the number's format itself.
std::string FormatText(std::string_view pattern, double value);

}  // namespace platform

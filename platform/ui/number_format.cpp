/*
 * Turns a double into label text. FormatText copies a pattern and passes the format inside each
 * placeholder to FormatNumber, which deals with NaN and infinity first, then tries the one-letter
 * specifiers and leaves anything else to Custom. Fixed and Custom both get their digits from
 * Digits, which drops the sign, so each of them decides on the minus after rounding. No state is
 * kept between calls.
 */
#include "platform/ui/number_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
// Also bounds the text in Digits: the largest double has 309 whole digits, so with the point and
// 15 decimals it takes 325 of the 400 characters.
constexpr int kMaxDecimals = 15;

// |value| rounded half away from zero to `decimals`, as whole-part and fraction digits.
void Digits(double value, int decimals, std::string& whole, std::string& fraction) {
  char buf[400];
  // %f rounds half to even on exact ties; nudging by a relative epsilon gives half away from zero.
  const double nudged = std::fabs(value) * (1.0 + 4e-16) + 1e-300;
  // 0.125 at two decimals is an exact tie that would print as "0.12"; the nudge lifts it just
  // over, to "0.13".
  std::snprintf(buf, sizeof buf, "%.*f", decimals, nudged);
  std::string s(buf);
  const size_t dot = s.find('.');
  whole = dot == std::string::npos ? s : s.substr(0, dot);
  fraction = dot == std::string::npos ? std::string() : s.substr(dot + 1);
}

// Takes bare digits, since a sign would be counted as one. In "12345" three digits remain at i =
// 2, so the comma goes there: "12,345".
std::string Group(const std::string& whole) {
  std::string out;
  const int n = static_cast<int>(whole.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += whole[static_cast<size_t>(i)];
  }
  return out;
}

// Keeps a minus off values that round to nothing: -0.001 at two decimals prints "0.00". An empty
// string counts as zero, which covers numbers without a fraction.
bool IsZero(const std::string& whole, const std::string& fraction) {
  auto zero = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == '0'; });
  };
  return zero(whole) && zero(fraction);
}

std::string Fixed(double value, int decimals, bool group) {
  std::string whole, fraction;
  Digits(value, decimals, whole, fraction);
  std::string out = value < 0 && !IsZero(whole, fraction) ? "-" : "";
  out += group ? Group(whole) : whole;
  if (decimals > 0) out += "." + fraction;
  return out;
}

std::string General(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", value);
  std::string s(buf);
  // %g switches to an exponent from ten million up and below 0.0001. Such text is returned as it
  // is, because trimming zeros could damage the exponent.
  if (s.find_first_of("eE") != std::string::npos) return s;
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

// A standard specifier: one letter and an optional count.
bool Standard(std::string_view format, char& letter, int& count) {
  if (format.empty() || !std::isalpha(static_cast<unsigned char>(format[0]))) return false;
  // One letter and at most two digits; longer text is handled as a custom pattern.
  if (format.size() > 3) return false;
  for (size_t i = 1; i < format.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(format[i]))) return false;
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
  // -1 means that no count was given, which lets "F" take its default while "F0" asks for no
  // decimals.
  count = format.size() > 1 ? std::atoi(std::string(format.substr(1)).c_str()) : -1;
  return std::string_view("GFNDP").find(letter) != std::string_view::npos;
}

// For example 1234.5 with "#,##0.0#" has minWhole 1, minFrac 1 and maxFrac 2. Digits gives "1234"
// and "50", the optional last zero is dropped and grouping makes it "1,234.5".
std::string Custom(double value, std::string_view format) {
  // The number pattern is the first run of 0 # , . characters; the rest is copied around it.
  const size_t start = format.find_first_of("0#");
  // Without a digit place the text is returned unchanged and the value does not appear.
  if (start == std::string_view::npos) return std::string(format);
  // Steps back over a leading point, so that ".00" is read as two decimals and not as a literal
  // point before a whole number.
  size_t begin = start;
  while (begin > 0 && (format[begin - 1] == ',' || format[begin - 1] == '.')) --begin;
  size_t end = start;
  while (end < format.size() && std::string_view("0#,.").find(format[end]) != std::string_view::npos) ++end;
  const std::string_view number = format.substr(begin, end - begin);
  const std::string prefix(format.substr(0, begin)), suffix(format.substr(end));
  // Scaled before rounding, so the decimals apply to the percentage: 0.256 with "0%" becomes 25.6
  // and then "26%".
  if ((prefix + suffix).find('%') != std::string::npos) value *= 100.0;

  const size_t dot = number.find('.');
  const std::string_view wholePart = number.substr(0, dot);
  const std::string_view fracPart =
      dot == std::string_view::npos ? std::string_view() : number.substr(dot + 1);
  const int minWhole = static_cast<int>(std::count(wholePart.begin(), wholePart.end(), '0'));
  const bool group = wholePart.find(',') != std::string_view::npos;
  const int minFrac = static_cast<int>(std::count(fracPart.begin(), fracPart.end(), '0'));
  const int maxFrac =
      std::min(kMaxDecimals, minFrac + static_cast<int>(std::count(fracPart.begin(), fracPart.end(), '#')));

  std::string whole, fraction;
  Digits(value, maxFrac, whole, fraction);
  const bool negative = value < 0 && !IsZero(whole, fraction);
  while (static_cast<int>(fraction.size()) > minFrac && fraction.back() == '0') fraction.pop_back();
  // Removes all leading zeros, even the only one, and lets minWhole put back those the pattern
  // demands: 0.5 gives ".5" with "#.0" and "0.5" with "0.0".
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  while (static_cast<int>(whole.size()) < minWhole) whole.insert(whole.begin(), '0');
  // The minus goes ahead of the prefix: -5 with "x0" gives "-x5".
  std::string out = negative ? "-" : "";
  out += prefix;
  out += group ? Group(whole) : whole;
  if (!fraction.empty()) out += "." + fraction;
  out += suffix;
  return out;
}
}  // namespace

std::string FormatNumber(double value, std::string_view format) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char letter = 0;
  int count = -1;
  if (format.empty()) return General(value);
  if (!Standard(format, letter, count)) return Custom(value, format);
  // Only the upper end is limited, so -1 still reaches the cases below as "no count".
  count = std::min(count, kMaxDecimals);
  switch (letter) {
    case 'F':
      return Fixed(value, count < 0 ? 2 : count, false);
    case 'N':
      return Fixed(value, count < 0 ? 2 : count, true);
    case 'P':
      return Fixed(value * 100.0, count < 0 ? 2 : count, false) + "%";
    case 'D': {
      std::string s = Fixed(value, 0, false);
      // The sign is taken off while padding so that it does not use up a digit: -7 with "D3" gives
      // "-007".
      const bool negative = !s.empty() && s[0] == '-';
      if (negative) s.erase(0, 1);
      while (static_cast<int>(s.size()) < count) s.insert(s.begin(), '0');
      return negative ? "-" + s : s;
    }
    default:
      return General(value);
  }
}

std::string FormatText(std::string_view pattern, double value) {
  if (pattern.find("{0") == std::string_view::npos) return FormatNumber(value, pattern);
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    // Tested before the placeholder, so "{{0}}" comes out as the literal text "{0}".
    if (pattern.compare(i, 2, "{{") == 0 || pattern.compare(i, 2, "}}") == 0) {
      out += pattern[i];
      i += 2;
      continue;
    }
    if (pattern.compare(i, 2, "{0") == 0) {
      const size_t close = pattern.find('}', i);
      const std::string_view inner =
          close == std::string_view::npos ? std::string_view() : pattern.substr(i + 2, close - i - 2);
      // An unclosed "{0" or something like "{01}" fails this test and is copied character by
      // character.
      if (close != std::string_view::npos && (inner.empty() || inner[0] == ':')) {
        out += FormatNumber(value, inner.empty() ? std::string_view() : inner.substr(1));
        i = close + 1;
        continue;
      }
    }
    out += pattern[i++];
  }
  return out;
}

}  // namespace platform

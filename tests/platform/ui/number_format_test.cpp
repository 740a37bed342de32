/*
 * Checks how numbers become display text, first through FormatNumber with a format alone, then
 * through FormatText with a pattern that may hold placeholders. Both tests are plain tables of
 * input and exact expected text, so they also fix the rounding, sign and grouping rules.
 */
#include "platform/ui/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform {
namespace {

TEST(NumberFormatTest, StandardAndCustomFormats) {
  struct Case {
    double value;
    const char* format;
    const char* expected;
  };
  // Minimum digits do not count the sign, so -7 as D3 has three digits after the minus. In custom
  // formats a 0 forces a digit and a # shows one only if needed, while other text is copied around
  // the number.
  const Case cases[] = {
      {1234.5, "", "1234.5"},
      {3.0, "", "3"},
      {-0.0, "", "0"},
      {0.1f, "G", "0.1"},  // a float's noise is not shown
      {3.14159, "F2", "3.14"},
      {2.5, "F0", "3"},  // half away from zero
      {-2.5, "F0", "-3"},
      {0.125, "F2", "0.13"},
      {-0.001, "F2", "0.00"},  // no negative zero
      {1.5, "f", "1.50"},
      {12345.6, "N0", "12,346"},
      {-1234567.891, "N2", "-1,234,567.89"},
      {999.0, "N0", "999"},
      {7, "D3", "007"},
      {-7, "D3", "-007"},
      {41.6, "D", "42"},
      {0.256, "P0", "26%"},
      {0.5, "P1", "50.0%"},
      {3.14159, "0.0", "3.1"},
      {3.0, "0.##", "3"},
      {3.456, "0.##", "3.46"},
      {1234567, "#,##0", "1,234,567"},
      {5, "00", "05"},
      {12, "x0", "x12"},
      {0.42, "0%", "42%"},
      {-3.2, "0.0 m", "-3.2 m"},
      {std::nan(""), "N0", "NaN"},
      {std::numeric_limits<double>::infinity(), "F2", "Infinity"},
      {-std::numeric_limits<double>::infinity(), "", "-Infinity"},
      {1e300, "F2", nullptr},  // huge values must not overflow a buffer
  };
  for (const Case& c : cases) {
    const std::string got = FormatNumber(c.value, c.format);
    // A null expectation asks only for some text back: 1e300 has 301 digits before the point.
    if (c.expected) {
      EXPECT_EQ(got, c.expected) << c.value << " as '" << c.format << "'";
    } else {
      EXPECT_FALSE(got.empty());
    }
  }
}

TEST(NumberFormatTest, PatternsPutTheNumberInText) {
  struct Case {
    const char* pattern;
    double value;
    const char* expected;
  };
  // Doubled braces give literal ones, and a placeholder may occur more than once with different
  // formats.
  const Case cases[] = {
      {"{0}", 12, "12"},
      {"{0:N0} coins", 1500, "1,500 coins"},
      {"Level {0:D2} of {0}", 3, "Level 03 of 3"},
      {"{{0}} is {0}", 1, "{0} is 1"},
      {"F1", 2.25, "2.3"},    // no placeholder: the pattern is the format
      {"{0:F1", 2, "{0:F1"},  // unclosed: copied as is
      {"{01}", 2, "{01}"},    // not our placeholder
      {"", 0.5, "0.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatText(c.pattern, c.value), c.expected) << c.pattern;
}

}  // namespace
}  // namespace platform

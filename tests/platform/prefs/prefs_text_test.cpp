/*
 * Pins down the text form of PrefsData in both directions: the exact text written, what a
 * hand-edited file may vary, and the error given for bad input. Formatting and parsing are also
 * run back to back, so a value the text cannot carry directly must survive through a hex or
 * bit-pattern field. The last test covers the UTF-8 check on its own.
 */
#include "platform/prefs/prefs_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>

namespace platform {
namespace {

TEST(PrefsTextTest, WritesReadableSortedText) {
  // The entries are given out of key order, so the writer has to sort them. A lone 0xff byte is
  // not valid UTF-8, which is why that value comes out as hex digits under "stringHex".
  PrefsData data{
      {"volume", 0.1f}, {"Money", 250}, {"name", std::string("Ann \"A\"")}, {"odd", std::string("\xff")}};
  EXPECT_EQ(FormatPrefsText(data),
            R"({
  "format": "tether-prefs",
  "version": 1,
  "entries": [
    {
      "key": "Money",
      "int": 250
    },
    {
      "key": "name",
      "string": "Ann \"A\""
    },
    {
      "key": "odd",
      "stringHex": "ff"
    },
    {
      "key": "volume",
      "float": 0.1
    }
  ]
}
)");
}

TEST(PrefsTextTest, WhatItWritesReadsBackTheSame) {
  // These are the awkward values: a NaN with extra payload bits, an infinity, invalid UTF-8 in a
  // key and in a value, and an empty key. The explicit length 5 keeps the bytes after the embedded
  // zero, where a plain C string would stop.
  PrefsData data{{"i", -7},
                 {"f", 1.0f / 3.0f},
                 {"nan", std::bit_cast<float>(0x7fc00001u)},
                 {"inf", -std::numeric_limits<float>::infinity()},
                 {"s", std::string("a\0b\n\xc3", 5)},
                 {std::string("\xfe key", 5), 1},
                 {"", std::string()}};
  PrefsData back;
  std::string error;
  ASSERT_TRUE(ParsePrefsText(FormatPrefsText(data), back, error)) << error;
  // NaN is unequal to itself, so an ordinary float comparison would fail here even after a perfect
  // round trip.
  EXPECT_TRUE(SamePrefsData(data, back));
  EXPECT_TRUE(IsValidUtf8(FormatPrefsText(data)));
}

TEST(PrefsTextTest, ReadsHandWrittenFiles) {
  // Field order, spacing, hex case and integral floats are free; unknown top-level fields are ignored.
  const char* text = R"({"entries": [
      {"int": 3, "key": "currentLevel"},
      {"key": "speed", "float": 2},
      {"keyHex": "4D6f6e6579", "int": -1},
      {"key": "n", "floatBits": "7F800000"},
      {"key": "max", "float": -3.4028235e38}],
    "version": 1, "format": "tether-prefs", "note": "hi"})";
  PrefsData data;
  std::string error;
  ASSERT_TRUE(ParsePrefsText(text, data, error)) << error;
  EXPECT_TRUE(SamePrefsData(data, PrefsData{{"currentLevel", 3},
                                            {"speed", 2.0f},
                                            {"Money", -1},
                                            {"n", std::numeric_limits<float>::infinity()},
                                            {"max", -FLT_MAX}}));
}

TEST(PrefsTextTest, ErrorsNameTheEntryAndFieldAndLeaveNoData) {
  // The outer object is left open, so each case supplies the list and the closing brace.
  const std::string head = R"({"format": "tether-prefs", "version": 1, "entries": )";
  // Two cases sit just past a limit: -2147483649 is one below the smallest 32-bit int, and
  // 3.4028236e38 is slightly above FLT_MAX.
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {head + "{}}", "\"entries\" is not a list"},
      {head + "[5]}", "entry 0 is not an object"},
      {head + R"([{"key": 1, "int": 1}]})", "entry 0: \"key\" is not a string"},
      {head + R"([{"key": "a", "keyHex": "61", "int": 1}]})", "both \"key\" and \"keyHex\""},
      {head + R"([{"keyHex": "6", "int": 1}]})", "\"keyHex\" is not hex digits in pairs"},
      {head + R"([{"key": "a", "int": 1}, {"key": "b", "int": -2147483649}]})",
       "entry 1 (\"b\"): \"int\" is not a whole number"},
      {head + R"([{"key": "a", "float": null}]})", "entry 0 (\"a\"): \"float\" is not a finite number"},
      {head + R"([{"key": "a", "float": 3.4028236e38}]})",
       "\"float\" is not a finite number in the float range"},
      {head + R"([{"key": "a", "string": 5}]})", "\"string\" is not a string"},
      {head + R"([{"keyHex": "0a", "int": "x"}]})",
       "entry 0 (keyHex \"0a\")"},  // a newline stays out of the log
      {R"({"format": "tether-prefs", "version": "1", "entries": []})", "\"version\" is not 1"},
  };
  for (const auto& c : cases) {
    // The old entry proves that a failed parse clears the output, not merely that it adds nothing.
    PrefsData data{{"stale", 1}};
    std::string error;
    EXPECT_FALSE(ParsePrefsText(c.text, data, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n  gave: " << error;
    EXPECT_TRUE(data.empty());
  }
}

TEST(PrefsTextTest, Utf8Validity) {
  // The cases sit on the edges of the encoding. For example e0 9f bf would spell U+07FF in three
  // bytes although two are enough, and ed bf bf would be U+DFFF.
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {std::string("\0", 1), true},
      {"\xc2\x80", true},           // U+0080
      {"\xef\xbf\xbf", true},       // U+FFFF
      {"\xf4\x8f\xbf\xbf", true},   // U+10FFFF
      {"\x80", false},              // continuation without a lead
      {"\xc1\xbf", false},          // overlong
      {"\xe0\x9f\xbf", false},      // overlong
      {"\xf0\x8f\xbf\xbf", false},  // overlong
      {"\xed\xbf\xbf", false},      // surrogate
      {"\xf4\x90\x80\x80", false},  // past U+10FFFF
      {"\xf5\x80\x80\x80", false},
      {"\xe2\x82", false},      // cut short
      {"\xe2\x28\xa1", false},  // bad continuation
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << ::testing::PrintToString(c.text);
}

}  // namespace
}  // namespace platform

/*
 * Table tests for the Base64 functions, in both directions, and for the escaping of a single URL
 * path segment.
 */
#include "platform/services/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
  struct Case {
    // A std::string and not a char pointer, so the case that starts with a zero byte keeps its
    // three bytes.
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"ann:", "YW5uOg=="},                    // an empty password keeps the colon
      {"\xc3\xbc:p\xe4ss", "w7w6cORzcw=="},    // bytes, not characters
      {std::string("\0\xff\xfe", 3), "AP/+"},  // the two last letters of the alphabet
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base64Encode(c.bytes), c.text) << c.text;
    EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
  }
}

// Zh== would give the same byte as Zg==, but its unused low bits are not zero. Zm9= fails in the
// same way against Zm8=.
TEST(Base64Test, RefusesTextThatIsNotCanonicalBase64) {
  for (const char* bad :
       {"Zg", "Zg=", "Zg===", "Z===", "Zm9v!A==", "Zh==", "Zm9=", "=Zm9", "Zm 9v", "Zg==Zg=="})
    EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
}

// A segment that is just one or two dots is escaped, since a path reads those as the current or
// parent folder; ..a is an ordinary name.
TEST(PercentEncodeTest, KeepsOneSegmentWhateverItHolds) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"ann", "ann"},
      {"A-z_0.9~", "A-z_0.9~"},
      {"a b", "a%20b"},
      {"a/b", "a%2Fb"},
      {"\xc3\xbc", "%C3%BC"},
      {"100%", "100%25"},
      {"a?b#c", "a%3Fb%23c"},
      {"a:b@c;d=e+f&g", "a%3Ab%40c%3Bd%3De%2Bf%26g"},
      {"..", "%2E%2E"},
      {".", "%2E"},
      {"..a", "..a"},
      {"\r\n", "%0D%0A"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentEncodePathSegment(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace platform

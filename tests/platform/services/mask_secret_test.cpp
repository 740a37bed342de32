/*
 * Checks MaskSecret against a table: the result is as long as the input, and the last four
 * characters show at nine characters but not at eight.
 */
#include "platform/services/mask_secret.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(MaskSecretTest, KeepsAtMostTheLastFourCharactersOfLongSecretsOnly) {
  struct Case {
    const char* secret;
    const char* masked;
  } cases[] = {
      {"k7pq2vrz5ty8", "********5ty8"},
      {"123456789", "*****6789"},
      {"12345678", "********"},  // showing 4 of 8 would give half away
      {"abc", "***"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskSecret(c.secret), c.masked) << c.secret;
}

}  // namespace
}  // namespace platform

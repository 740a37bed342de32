/*
 * Checks how a gradient turns a position into a colour. SetKeys cleans and orders two separate key
 * lists, one for colour and one for alpha, and Evaluate samples each on its own before combining
 * them. Blend mode interpolates between neighbouring keys, while Fixed mode takes the value of the
 * next key.
 */
#include "platform/math/gradient.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/platform/math/math_test_util.h"

namespace platform {
namespace {

TEST(GradientTest, DefaultIsOpaqueWhite) {
  Gradient g;
  for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f}) EXPECT_EQ(g.Evaluate(t), Color::White());
}

// Colour keys red at 0.2 and blue at 0.6 (the key's own alpha must be ignored); alpha 1 at 0, 0 at 1.
Gradient TwoKeys(GradientMode mode) {
  Gradient g;
  g.mode = mode;
  // Blue is passed before red although its time is later, so the results also depend on SetKeys
  // sorting by time.
  g.SetKeys({{Color::Blue().WithAlpha(0.3f), 0.6f}, {Color::Red(), 0.2f}}, {{0, 1}, {1, 0}});
  return g;
}

// At 0.3 the blend is (0.3 - 0.2) / (0.6 - 0.2) = 0.25 of the way from red to blue, and alpha has
// fallen to 0.7. Fixed already reads blue there, with alpha 0 from the key at 1. Positions outside
// the keys take the nearest end key, and NaN reads like the start.
TEST(GradientTest, EvaluatesColourAndAlphaKeysIndependently) {
  Gradient blend = TwoKeys(GradientMode::Blend);
  Gradient fixed = TwoKeys(GradientMode::Fixed);
  struct Case {
    float t;
    Color blend, fixed;
  } cases[] = {
      {-5, {1, 0, 0, 1}, {1, 0, 0, 1}},
      {0, {1, 0, 0, 1}, {1, 0, 0, 1}},
      {0.1f, {1, 0, 0, 0.9f}, {1, 0, 0, 0}},  // fixed: the next key's value holds back to the previous key
      {0.2f, {1, 0, 0, 0.8f}, {1, 0, 0, 0}},
      {0.3f, {0.75f, 0, 0.25f, 0.7f}, {0, 0, 1, 0}},
      {0.4f, {0.5f, 0, 0.5f, 0.6f}, {0, 0, 1, 0}},
      {0.6f, {0, 0, 1, 0.4f}, {0, 0, 1, 0}},
      {0.9f, {0, 0, 1, 0.1f}, {0, 0, 1, 0}},
      {1, {0, 0, 1, 0}, {0, 0, 1, 0}},
      {7, {0, 0, 1, 0}, {0, 0, 1, 0}},
      {std::numeric_limits<float>::quiet_NaN(), {1, 0, 0, 1}, {1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t);
    EXPECT_TRUE(Near(blend.Evaluate(c.t), c.blend));
    EXPECT_TRUE(Near(fixed.Evaluate(c.t), c.fixed));
  }
}

TEST(GradientTest, SetKeysSortsClampsAndFallsBack) {
  Gradient g;
  // The key with a NaN time is dropped, and 1.5 and -0.5 clamp to 1 and 0. The empty alpha list
  // becomes a single opaque key.
  g.SetKeys({{Color::Green(), 1.5f},
             {Color::Black(), std::numeric_limits<float>::quiet_NaN()},
             {Color::Red(), -0.5f}},
            {});
  ASSERT_EQ(g.ColorKeys().size(), 2u);
  EXPECT_EQ(g.ColorKeys()[0].time, 0);
  EXPECT_EQ(g.ColorKeys()[1].time, 1);
  ASSERT_EQ(g.AlphaKeys().size(), 1u);
  EXPECT_TRUE(Near(g.Evaluate(0.5f), {0.5f, 0.5f, 0, 1}));

  // The pair is alpha 0.25 at time 0.5, and a lone key holds everywhere. The empty colour list
  // falls back to white, not to the earlier keys.
  g.SetKeys({}, {{0.25f, 0.5f}});
  EXPECT_TRUE(Near(g.Evaluate(0), {1, 1, 1, 0.25f}));
  EXPECT_TRUE(Near(g.Evaluate(1), {1, 1, 1, 0.25f}));
}

TEST(GradientTest, KeysSharingATimeMakeAHardEdge) {
  Gradient g;
  // Keys with equal times must keep the order given. At exactly 0.5 the first of the pair, red, is
  // read.
  g.SetKeys({{Color::Red(), 0}, {Color::Red(), 0.5f}, {Color::Blue(), 0.5f}, {Color::Blue(), 1}}, {});
  EXPECT_TRUE(Near(g.Evaluate(0.49f), Color::Red()));
  EXPECT_TRUE(Near(g.Evaluate(0.5f), Color::Red()));
  EXPECT_TRUE(Near(g.Evaluate(0.51f), Color::Blue()));
}

TEST(GradientTest, LevelColourPosition) {
  // Level 13 of a ten-level loop with offset 0.1 colours at 0.4 along the gradient.
  Gradient g;
  g.SetKeys({{Color::Black(), 0}, {Color::White(), 1}}, {{1, 0}});
  // The remainder is 3, so x = 0.1 + 0.3 = 0.4. Remainders 0 to 9 keep x between 0.1 and 1.
  float x = 0.1f + static_cast<float>(13 % 10) / 10.0f;
  EXPECT_TRUE(Near(g.Evaluate(x), {0.4f, 0.4f, 0.4f, 1}));
}

}  // namespace
}  // namespace platform

/*
 * Checks the easing functions of the tween library against a table of known values, then their
 * shape parameters, and last their names. The table drives the first test: each row is evaluated
 * at both ends and at five inner points, through the public call and through the general routine
 * behind it. The name test goes from enum value to text and back, then reads a name from JSON into
 * a field.
 */
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace platform {
namespace {

// The five values line up by index with ts in the first test, so a new sample point has to be
// added there and in each row.
struct EaseCase {
  Ease ease;
  float expected[5];  // at t = 0.1, 0.25, 0.5, 0.75, 0.9
};

// Values of the published closed-form equations, worked out independently in double precision.
const EaseCase kCases[] = {
    {Ease::Linear, {0.1f, 0.25f, 0.5f, 0.75f, 0.9f}},
    {Ease::InSine, {0.0123116594f, 0.0761204675f, 0.292893219f, 0.617316568f, 0.843565535f}},
    {Ease::OutSine, {0.156434465f, 0.382683432f, 0.707106781f, 0.923879533f, 0.987688341f}},
    {Ease::InOutSine, {0.0244717419f, 0.146446609f, 0.5f, 0.853553391f, 0.975528258f}},
    {Ease::InQuad, {0.01f, 0.0625f, 0.25f, 0.5625f, 0.81f}},
    {Ease::OutQuad, {0.19f, 0.4375f, 0.75f, 0.9375f, 0.99f}},
    {Ease::InOutQuad, {0.02f, 0.125f, 0.5f, 0.875f, 0.98f}},
    {Ease::InCubic, {0.001f, 0.015625f, 0.125f, 0.421875f, 0.729f}},
    {Ease::OutCubic, {0.271f, 0.578125f, 0.875f, 0.984375f, 0.999f}},
    {Ease::InOutCubic, {0.004f, 0.0625f, 0.5f, 0.9375f, 0.996f}},
    {Ease::InQuart, {0.0001f, 0.00390625f, 0.0625f, 0.31640625f, 0.6561f}},
    {Ease::OutQuart, {0.3439f, 0.68359375f, 0.9375f, 0.99609375f, 0.9999f}},
    {Ease::InOutQuart, {0.0008f, 0.03125f, 0.5f, 0.96875f, 0.9992f}},
    {Ease::InQuint, {1e-05f, 0.0009765625f, 0.03125f, 0.237304688f, 0.59049f}},
    {Ease::OutQuint, {0.40951f, 0.762695312f, 0.96875f, 0.999023438f, 0.99999f}},
    {Ease::InOutQuint, {0.00016f, 0.015625f, 0.5f, 0.984375f, 0.99984f}},
    {Ease::InExpo, {0.001953125f, 0.00552427173f, 0.03125f, 0.176776695f, 0.5f}},
    {Ease::OutExpo, {0.5f, 0.823223305f, 0.96875f, 0.994475728f, 0.998046875f}},
    {Ease::InOutExpo, {0.001953125f, 0.015625f, 0.5f, 0.984375f, 0.998046875f}},
    {Ease::InCirc, {0.00501256289f, 0.0317541634f, 0.133974596f, 0.338562172f, 0.564110106f}},
    {Ease::OutCirc, {0.435889894f, 0.661437828f, 0.866025404f, 0.968245837f, 0.994987437f}},
    {Ease::InOutCirc, {0.0101020514f, 0.0669872981f, 0.5f, 0.933012702f, 0.989897949f}},
    {Ease::InElastic, {0.001953125f, -0.00552427173f, -0.015625f, 0.0883883476f, -0.25f}},
    {Ease::OutElastic, {1.25f, 0.911611652f, 1.015625f, 1.00552427f, 0.998046875f}},
    {Ease::InOutElastic, {0.000339156597f, 0.0119694444f, 0.5f, 0.988030556f, 0.999660843f}},
    {Ease::InBack, {-0.01431422f, -0.0641365625f, -0.0876975f, 0.182590312f, 0.59117202f}},
    {Ease::OutBack, {0.40882798f, 0.817409688f, 1.0876975f, 1.06413656f, 1.01431422f}},
    {Ease::InOutBack, {-0.037518552f, -0.0996818437f, 0.5f, 1.09968184f, 1.03751855f}},
    {Ease::InBounce, {0.011875f, 0.02734375f, 0.234375f, 0.52734375f, 0.924375f}},
    {Ease::OutBounce, {0.075625f, 0.47265625f, 0.765625f, 0.97265625f, 0.988125f}},
    {Ease::InOutBounce, {0.03f, 0.1171875f, 0.5f, 0.8828125f, 0.97f}},
};

TEST(EaseTest, MatchesTheStandardEquations) {
  // A new easing without a row stops the test here, before the loop could pass by leaving it out.
  ASSERT_EQ(std::size(kCases), static_cast<size_t>(kEaseCount)) << "every easing is in the table";
  const float ts[5] = {0.1f, 0.25f, 0.5f, 0.75f, 0.9f};
  for (const EaseCase& c : kCases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)));
    EXPECT_NEAR(EvaluateEase(c.ease, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(c.ease, 1.0f), 1.0f, 1e-6f);
    for (int i = 0; i < 5; ++i)
      EXPECT_NEAR(EvaluateEase(c.ease, ts[i]), c.expected[i], 2e-6f) << "t = " << ts[i];
    // The inline fast path and the general one agree.
    for (int i = 0; i < 5; ++i)
      EXPECT_FLOAT_EQ(EvaluateEase(c.ease, ts[i]), detail::EvaluateEaseSlow(c.ease, ts[i], {}));
  }
}

TEST(EaseTest, ParametersShapeBackAndElastic) {
  // No overshoot: in-back becomes t^3.
  EXPECT_NEAR(EvaluateEase(Ease::InBack, 0.5f, {.overshoot = 0.0f}), 0.125f, 1e-6f);
  // A larger amplitude swings further past the end; the end points stay fixed.
  EaseParams strong{.amplitude = 2.0f};
  // At t = 0.1 the default out-elastic stands at 1.25 in the table, already past the end, so a
  // stronger swing shows as a higher value.
  EXPECT_GT(EvaluateEase(Ease::OutElastic, 0.1f, strong), EvaluateEase(Ease::OutElastic, 0.1f));
  EXPECT_FLOAT_EQ(EvaluateEase(Ease::OutElastic, 1.0f, strong), 1.0f);
  // A shorter period oscillates faster: out-elastic with period 0.15 reaches its first peak sooner.
  EaseParams fast{.period = 0.15f};
  // With amplitude 1 the curve is 1 + 2^(-10t) * sin((t - p/4) * 2pi/p). For p = 0.15 and t =
  // 0.075 the sine's argument is 0.0375 * 2pi / 0.15 = pi/2, so the sine is 1 and the value is 1 +
  // 2^-0.75, about 1.595.
  EXPECT_NEAR(EvaluateEase(Ease::OutElastic, 0.075f, fast), 1.0f + std::exp2(-0.75f), 1e-5f);
}

TEST(EaseTest, NamesRoundTripAndReadFromContent) {
  for (int i = 0; i < kEaseCount; ++i) {
    // The cast relies on the enum running from 0 to kEaseCount - 1 without gaps.
    Ease e = static_cast<Ease>(i);
    ASSERT_EQ(EaseFromName(EaseName(e)), e);
  }
  // Names are matched with their case: OutBack is known, outBack is not.
  EXPECT_FALSE(EaseFromName("outBack").has_value());
  EXPECT_FALSE(EaseFromName("").has_value());

  ReadContext ctx;
  Ease e = Ease::Linear;
  EXPECT_TRUE(FieldCodec<Ease>::Read(nlohmann::json("OutBack"), e, ctx));
  EXPECT_EQ(e, Ease::OutBack);
  // An unknown name fails the read, records an error in the context and leaves e at the value read
  // before, so bad content does not reset the field.
  EXPECT_FALSE(FieldCodec<Ease>::Read(nlohmann::json("Wobbly"), e, ctx));
  EXPECT_TRUE(ctx.HasErrors());
  EXPECT_EQ(e, Ease::OutBack);
}

}  // namespace
}  // namespace platform

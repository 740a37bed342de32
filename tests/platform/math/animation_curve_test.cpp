#include "platform/math/animation_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// The same cubic written in Bezier form, so it does not share a formula with the code under test.
float Reference(const Keyframe& a, const Keyframe& b, float t) {
  float dt = b.time - a.time;
  float s = (t - a.time) / dt, u = 1 - s;
  float p1 = a.value + a.outTangent * dt / 3, p2 = b.value - b.inTangent * dt / 3;
  return u * u * u * a.value + 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s * b.value;
}

const AnimationCurve kBumpy{{0, 1, 0, 2}, {0.5f, 3, -1, -1}, {2, -1, 4, 0.5f}, {3, 0, 0, 0}};

TEST(AnimationCurveTest, PassesThroughEveryKey) {
  for (const Keyframe& k : kBumpy.Keys()) {
    SCOPED_TRACE(testing::Message() << "key at " << k.time);
    EXPECT_FLOAT_EQ(kBumpy.Evaluate(k.time), k.value);
  }
}

TEST(AnimationCurveTest, BetweenKeysFollowsTheTangents) {
  const auto& keys = kBumpy.Keys();
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    for (float s : {0.1f, 0.25f, 0.5f, 0.8f, 0.99f}) {
      float t = keys[i].time + s * (keys[i + 1].time - keys[i].time);
      SCOPED_TRACE(testing::Message() << "t " << t);
      EXPECT_NEAR(kBumpy.Evaluate(t), Reference(keys[i], keys[i + 1], t), 1e-5f);
    }
  }
}

TEST(AnimationCurveTest, SlopeAtAKeyIsItsTangent) {
  // One-sided differences: the out tangent to the right of a key, the in tangent to its left.
  const float h = 1e-3f;
  EXPECT_NEAR((kBumpy.Evaluate(0.5f + h) - kBumpy.Evaluate(0.5f)) / h, -1, 1e-2f);
  EXPECT_NEAR((kBumpy.Evaluate(2) - kBumpy.Evaluate(2 - h)) / h, 4, 1e-2f);
  EXPECT_NEAR((kBumpy.Evaluate(2 + h) - kBumpy.Evaluate(2)) / h, 0.5f, 1e-2f);
}

TEST(AnimationCurveTest, HoldsTheEndValuesOutsideTheKeys) {
  struct Case {
    float t, expected;
  } cases[] = {{-1, 1}, {-1e6f, 1}, {3.5f, 0}, {1e6f, 0}, {kInf, 0}, {-kInf, 1}, {kNan, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t);
    EXPECT_EQ(kBumpy.Evaluate(c.t), c.expected);
  }
}

TEST(AnimationCurveTest, EmptyIsZeroAndOneKeyIsConstant) {
  AnimationCurve empty;
  AnimationCurve single{{2, 7, 5, -5}};
  for (float t : {-10.0f, 0.0f, 2.0f, 3.0f}) {
    EXPECT_EQ(empty.Evaluate(t), 0);
    EXPECT_EQ(single.Evaluate(t), 7);
  }
  EXPECT_EQ(empty.Length(), 0);
  EXPECT_EQ(single.Duration(), 0);
}

TEST(AnimationCurveTest, InfiniteTangentIsAStep) {
  AnimationCurve step{{0, 1, 0, kInf}, {1, 5, 0, 0}, {2, 2, -kInf, 0}, {3, 4, 0, 0}};
  struct Case {
    float t, expected;
  } cases[] = {{0, 1}, {0.5f, 1}, {0.999f, 1}, {1, 5}, {1.5f, 5}, {1.999f, 5}, {2, 2}, {3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t);
    EXPECT_EQ(step.Evaluate(c.t), c.expected);
  }
  EXPECT_GT(step.Evaluate(2.5f), 2);  // the last segment is smooth again
  EXPECT_LT(step.Evaluate(2.5f), 4);
}

TEST(AnimationCurveTest, Factories) {
  AnimationCurve linear = AnimationCurve::Linear(1, 10, 3, 20);
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 1);
  AnimationCurve constant = AnimationCurve::Constant(0, 1, 4);
  struct Case {
    const AnimationCurve* curve;
    float t, expected;
  } cases[] = {
      {&linear, 0, 10},        {&linear, 1.5f, 12.5f}, {&linear, 2, 15},        {&linear, 2.9f, 19.5f},
      {&linear, 5, 20},        {&ease, 0, 0},          {&ease, 0.5f, 0.15625f}, {&ease, 1, 0.5f},
      {&ease, 1.5f, 0.84375f}, {&ease, 2, 1},          {&constant, -1, 4},      {&constant, 0.5f, 4},
      {&constant, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t);
    EXPECT_NEAR(c.curve->Evaluate(c.t), c.expected, 1e-5f);
  }
  // Ease starts and ends flat.
  EXPECT_NEAR(ease.Evaluate(1e-3f), 0, 1e-5f);
  EXPECT_NEAR(ease.Evaluate(2 - 1e-3f), 1, 1e-5f);

  // Equal times cannot make a segment: one key, no division by zero.
  for (const AnimationCurve& c : {AnimationCurve::Linear(1, 2, 1, 3), AnimationCurve::EaseInOut(1, 2, 1, 3),
                                  AnimationCurve::Constant(1, 1, 2)}) {
    EXPECT_EQ(c.Length(), 1);
    EXPECT_EQ(c.Evaluate(0), 2);
    EXPECT_EQ(c.Evaluate(5), 2);
  }
}

TEST(AnimationCurveTest, DesignerMouseSensitivityCurve) {
  // The default mouse-sensitivity curve: keys (0, 0.5; out-slope 5) and (1, 2.5; slopes 0).
  AnimationCurve curve{{0, 0.5f, 0, 5}, {1, 2.5f, 0, 0}};
  EXPECT_FLOAT_EQ(curve.Evaluate(0), 0.5f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 2.125f);
  EXPECT_FLOAT_EQ(curve.Evaluate(1), 2.5f);
  EXPECT_FLOAT_EQ(curve.Evaluate(4), 2.5f);
}

TEST(AnimationCurveTest, KeysStaySortedByTime) {
  AnimationCurve curve{{2, 20}, {0, 0}, {1, 10}};
  ASSERT_EQ(curve.Length(), 3);
  EXPECT_EQ(curve.Keys()[0].time, 0);
  EXPECT_EQ(curve.Keys()[2].time, 2);
  EXPECT_EQ(curve.Duration(), 2);

  struct Case {
    Keyframe key;
    int expectedIndex;
  } cases[] = {
      {{1.5f, 15}, 2}, {{-1, -10}, 0}, {{5, 50}, 5}, {{1, 99}, -1}, {{kNan, 1}, -1}, {{3, kInf}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key at " << c.key.time);
    EXPECT_EQ(curve.AddKey(c.key), c.expectedIndex);
  }
  ASSERT_EQ(curve.Length(), 6);
  for (int i = 0; i + 1 < curve.Length(); ++i) EXPECT_LT(curve.Keys()[i].time, curve.Keys()[i + 1].time);
  EXPECT_EQ(curve.Evaluate(1), 10);  // the rejected duplicate did not replace the key
  EXPECT_EQ(curve.AddKey(4, 40), 5);
}

TEST(AnimationCurveTest, BadKeysCannotPoisonTheCurve) {
  // Non-finite keys are dropped, NaN tangents read as flat, a repeated time makes no zero-length segment.
  AnimationCurve curve{{kNan, 5}, {0, 0, 0, kNan}, {1, kNan}, {kInf, 3}, {1, 1}, {1, 2}, {2, 3}};
  ASSERT_EQ(curve.Length(), 4);
  for (float t = -0.5f; t <= 2.5f; t += 0.125f) {
    SCOPED_TRACE(testing::Message() << "t " << t);
    EXPECT_TRUE(std::isfinite(curve.Evaluate(t)));
  }
  EXPECT_NEAR(curve.Evaluate(0.5f), 0.5f, 1e-6f);  // flat to flat: halfway is the midpoint
  EXPECT_EQ(curve.Evaluate(1), 2);                 // the later of the two keys at 1 carries on
}

}  // namespace
}  // namespace platform

/*
 * Pins down the numeric conventions of the vector, scalar and rectangle helpers: the sense of
 * cross products and signed angles, the rounding tolerance of comparisons, and which ends of a
 * range belong to it. Tables hold input and expected values side by side, with a trace naming the
 * failing row where the loop body needs one. Exact comparison is used where the result must be a
 * given value, such as a zero vector for degenerate input, and a tolerance where rounding is
 * expected.
 */
#include "platform/math/vector.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/math/mathf.h"
#include "platform/math/rect.h"
#include "tests/platform/math/math_test_util.h"

namespace platform {
namespace {

// The first three rows run through the axes in cyclic order; the fourth swaps the operands of the
// first, which must flip the sign.
TEST(Vector3Test, CrossFollowsTheLeftHandedBasis) {
  struct Case {
    Vector3 a, b, expected;
  } cases[] = {
      {Vector3::Right(), Vector3::Up(), Vector3::Forward()},
      {Vector3::Up(), Vector3::Forward(), Vector3::Right()},
      {Vector3::Forward(), Vector3::Right(), Vector3::Up()},
      {Vector3::Up(), Vector3::Right(), Vector3::Back()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.a) + " x " + testing::PrintToString(c.b));
    EXPECT_EQ(Vector3::Cross(c.a, c.b), c.expected);
  }
}

TEST(Vector3Test, SignedAngleIsPositiveClockwiseAboutTheAxis) {
  struct Case {
    Vector3 from, to, axis;
    float expected;
  } cases[] = {
      {Vector3::Forward(), Vector3::Right(), Vector3::Up(), 90},
      {Vector3::Forward(), Vector3::Left(), Vector3::Up(), -90},
      {Vector3::Forward(), Vector3::Right(), Vector3::Down(), -90},
      {Vector3::Forward(), Vector3::Down(), Vector3::Right(), 90},
      {Vector3::Forward(), {1, 0, 1}, Vector3::Up(), 45},
      // Only the sign comes from the axis; the size is the plain angle between the vectors.
      {Vector3::Forward(), {1, 5, 1}, Vector3::Up(), Vector3::Angle(Vector3::Forward(), {1, 5, 1})},
      {Vector3::Forward(), Vector3::Forward() * 3.0f, Vector3::Up(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.from) + " -> " + testing::PrintToString(c.to));
    // For {1, 5, 1} the cross product of forward with it is (-5, 1, 0), which leans towards up, so
    // the sign is positive and the size is the full angle of about 78.9 degrees.
    EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.expected, 1e-3f);
  }
}

TEST(Vector3Test, AngleOfDegenerateVectorsIsZero) {
  // A zero vector has no direction. The result must be a plain 0, not the NaN that dividing by its
  // length would give.
  EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
  EXPECT_NEAR(Vector3::Angle(Vector3::Up(), Vector3::Down()), 180.0f, 1e-4f);
}

TEST(Vector3Test, ProjectionsSplitAVector) {
  Vector3 v{3, 4, -2};
  Vector3 n{0, 2, 0};  // not unit on purpose
  // The dot product is 8 and the squared length of n is 4, so the projection is n * 2 = (0, 4, 0).
  // Leaving out the division would give (0, 16, 0).
  EXPECT_TRUE(Near(Vector3::Project(v, n), {0, 4, 0}));
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, n), {3, 0, -2}));
  // A zero target has a squared length of 0, so this case must not reach the division.
  EXPECT_EQ(Vector3::Project(v, Vector3::Zero()), Vector3::Zero());
  EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::Up()), {1, 1, 0}));
}

TEST(Vector3Test, MoveTowardsAndClampMagnitudeNeverOvershoot) {
  struct Case {
    Vector3 from, to;
    float maxDelta;
    Vector3 expected;
  } cases[] = {
      {{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},
      {{0, 0, 0}, {1, 0, 0}, 3, {1, 0, 0}},
      {{1, 1, 1}, {1, 1, 1}, 3, {1, 1, 1}},
      {{0, 0, 0}, {0, 3, 4}, 2.5f, {0, 1.5f, 2}},
  };
  // In the last row the target is 5 away, so a step of 2.5 goes exactly half way.
  for (const Case& c : cases) EXPECT_TRUE(Near(Vector3::MoveTowards(c.from, c.to, c.maxDelta), c.expected));

  EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 3, 4}, 1), {0, 0.6f, 0.8f}));
  // Within the limit the vector comes back unchanged, hence the exact comparison.
  EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 4}, 10), Vector3(0, 3, 4));
}

TEST(Vector3Test, NormalizingATinyVectorGivesZeroNotNan) {
  // A length of 1e-7 counts as zero, so the direction is dropped instead of being scaled up from
  // noise.
  EXPECT_EQ(Vector3(1e-7f, 0, 0).Normalized(), Vector3::Zero());
  EXPECT_TRUE(Near(Vector3(0, 0, -5).Normalized(), Vector3::Back()));
}

TEST(Vector3Test, ApproximatelyMeansADifferenceShorterThanTheTolerance) {
  // Comparisons with NaN are false, so even two vectors with the same NaN must not count as
  // approximately equal.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Vector3 a, b;
    bool same;
  };
  const Case cases[] = {
      {{0, 0, 1}, {0, 0, 1}, true},
      {{0, 0, 1}, {0, 0, 1.000009f}, true},
      {{0, 0, 1}, {0, 0, 1.00002f}, false},
      {{1000, 0, 0}, {1000.001f, 0, 0}, false},   // absolute, not relative to the size
      {{0, 0, 0}, {6e-6f, 6e-6f, 0}, true},       // about 8.5e-6 long
      {{0, 0, 0}, {6e-6f, 6e-6f, 6e-6f}, false},  // about 1.04e-5 long: each axis alone would pass
      {{0, 0, 1}, {0, 0, -1}, false},
      {{nan, 0, 0}, {nan, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.a.x << "," << c.a.y << "," << c.a.z << " vs " << c.b.x << "," << c.b.y << "," << c.b.z);
    EXPECT_EQ(Vector3::Approximately(c.a, c.b), c.same);
    // The answer must not depend on the order of the arguments.
    EXPECT_EQ(Vector3::Approximately(c.b, c.a), c.same);
  }
  // Two dimensions use the same tolerance: a difference of 5e-6 passes and one of 2e-5 does not.
  EXPECT_TRUE(Vector2::Approximately({3, 4}, {3, 4.000005f}));
  EXPECT_FALSE(Vector2::Approximately({3, 4}, {3.00002f, 4}));
}

// The range is -180 exclusive to 180 inclusive, so a half turn reads as 180 from both directions.
// From 350 to 10 the raw difference of -340 wraps to 20.
TEST(MathfTest, DeltaAngleWrapsIntoHalfOpenRange) {
  struct Case {
    float current, target, expected;
  } cases[] = {
      {0, 90, 90},   {0, 270, -90},  {350, 10, 20}, {10, 350, -20},
      {0, 180, 180}, {0, -180, 180}, {0, 540, 180}, {720, 45, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
    EXPECT_NEAR(mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f);
  }
}

// Repeat starts over at each length while PingPong runs back down, so its period is twice the
// length. With length 2, 2.5 repeats to 0.5 but bounces to 2 - 0.5 = 1.5.
TEST(MathfTest, RepeatAndPingPong) {
  struct Case {
    float t, length, repeat, pingPong;
  } cases[] = {
      {0.5f, 2, 0.5f, 0.5f}, {2.5f, 2, 0.5f, 1.5f}, {-0.5f, 2, 1.5f, 0.5f}, {4, 2, 0, 0}, {3, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t);
    EXPECT_NEAR(mathf::Repeat(c.t, c.length), c.repeat, 1e-5f);
    EXPECT_NEAR(mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f);
  }
}

TEST(MathfTest, InterpolationClampsWhereTheNameSays) {
  EXPECT_EQ(mathf::Lerp(2, 4, 1.5f), 4);
  EXPECT_EQ(mathf::LerpUnclamped(2, 4, 1.5f), 5);
  EXPECT_EQ(mathf::InverseLerp(100, 350, 50), 0);
  // (225 - 100) / (350 - 100) = 125 / 250.
  EXPECT_EQ(mathf::InverseLerp(100, 350, 225), 0.5f);
  EXPECT_EQ(mathf::InverseLerp(3, 3, 3), 0);  // degenerate range must not divide by zero
  EXPECT_EQ(mathf::MoveTowards(1, 5, 10), 5);
  EXPECT_EQ(mathf::MoveTowards(5, 1, 1.5f), 3.5f);
  EXPECT_EQ(mathf::SmoothStep(0, 10, 0.5f), 5);
}

// Leaving out the maximum edges means that a point on the border between two adjacent rectangles
// belongs to one of them, not both.
TEST(RectTest, ContainsIncludesTheMinimumEdgeOnly) {
  Rect r = Rect::MinMax(-1, -2, 3, 4);
  EXPECT_EQ(r.Size(), Vector2(4, 6));
  EXPECT_EQ(r.Center(), Vector2(1, 1));
  EXPECT_TRUE(r.Contains({-1, -2}));
  EXPECT_FALSE(r.Contains({3, 0}));
  EXPECT_FALSE(r.Contains({0, 4}));
  // The arguments are a corner and a size, so this spans 2 to 7 by 3 to 8 and shares the patch
  // from (2, 3) to (3, 4).
  EXPECT_TRUE(r.Overlaps(Rect(2, 3, 5, 5)));
  EXPECT_FALSE(r.Overlaps(Rect(3, 0, 1, 1)));  // touching edges do not overlap
}

}  // namespace
}  // namespace platform

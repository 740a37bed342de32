/*
 * Checks quaternion rotations mainly by what they do to known vectors, since q and -q differ in
 * every component yet stand for the same turn. The first tests fix the sign rule and the Euler
 * order, and later ones build on them by using AngleAxis and Euler to make their inputs and
 * expected values. Conversions to angles and back are judged by the rotation they rebuild, because
 * several sets of angles can describe one turn. Degenerate input, such as a zero axis, a zero
 * forward vector or opposite directions, has a defined result that the tables spell out.
 */
#include "platform/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/math/math_test_util.h"

namespace platform {
namespace {

// Quaternion::Angle snaps small angles to 0, so measure precisely here.
float AngleBetween(Quaternion a, Quaternion b) {
  // The turn that is left over when going from a to b.
  Quaternion d = Quaternion::Inverse(a) * b;
  float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // The length of the vector part is the sine of half the angle and w is its cosine. atan2 stays
  // precise near zero, where an arc cosine would lose the small angles. Taking the absolute w
  // makes q and -q measure alike, so the result lies in 0 to 180: a quarter turn has s and w both
  // about 0.7071, giving 2 * 45 = 90.
  return 2.0f * std::atan2(s, std::fabs(d.w)) * kRad2Deg;
}

TEST(QuaternionTest, PositiveAnglesTurnClockwiseAboutTheAxis) {
  struct Case {
    float deg;
    // The row with a zero axis expects its vector back unchanged: without a direction to turn
    // about there is no rotation.
    Vector3 axis, v, expected;
  } cases[] = {
      {90, Vector3::Up(), Vector3::Forward(), Vector3::Right()},
      {-90, Vector3::Up(), Vector3::Forward(), Vector3::Left()},
      {90, Vector3::Right(), Vector3::Forward(), Vector3::Down()},  // positive pitch looks down
      {90, Vector3::Forward(), Vector3::Right(), Vector3::Up()},
      {180, Vector3::Up(), Vector3::Right(), Vector3::Left()},
      {90, {0, 5, 0}, Vector3::Forward(), Vector3::Right()},  // axis need not be unit
      {90, Vector3::Zero(), Vector3::Forward(), Vector3::Forward()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.deg << " about " << testing::PrintToString(c.axis));
    EXPECT_TRUE(Near(Quaternion::AngleAxis(c.deg, c.axis) * c.v, c.expected));
  }
}

TEST(QuaternionTest, RotationAgreesWithSignedAngle) {
  const Vector3 axes[] = {Vector3::Up(), Vector3::Right(), Vector3::Back(), Vector3(1, 2, -3).Normalized()};
  for (Vector3 axis : axes) {
    // SignedAngle measures the whole angle between two vectors. A part of v along the axis would
    // not turn and would make the measured angle smaller than deg, so it is removed first.
    Vector3 v = Vector3::ProjectOnPlane({0.3f, -0.7f, 0.9f}, axis);
    // The angles stop short of 180 either way, where the sign would hang on rounding.
    for (float deg : {-170.0f, -90.0f, -15.0f, 15.0f, 90.0f, 170.0f}) {
      SCOPED_TRACE(testing::Message() << deg << " about " << testing::PrintToString(axis));
      EXPECT_NEAR(Vector3::SignedAngle(v, Quaternion::AngleAxis(deg, axis) * v, axis), deg, 1e-2f);
    }
  }
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
  // Each case turns out differently under any other order of the same three rotations.
  struct Case {
    Vector3 euler, v, expected;
  } cases[] = {
      {{0, 90, 0}, Vector3::Forward(), Vector3::Right()}, {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},
      {{0, 0, 90}, Vector3::Right(), Vector3::Up()},      {{90, 90, 0}, Vector3::Forward(), Vector3::Down()},
      {{0, 90, 90}, Vector3::Up(), Vector3::Forward()},   {{90, 0, 90}, Vector3::Up(), Vector3::Left()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.euler));
    // For {90, 90, 0} the pitch takes forward to down, and the yaw then leaves down alone. With
    // the yaw first, forward would become right, which the pitch leaves alone.
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.v, c.expected));
  }
}

TEST(QuaternionTest, EulerAnglesRoundTripsEuler) {
  // Angles already in the canonical form (x within +-90 as 0..90 or 270..360, all in [0, 360)) must come
  // back as they went in; the rest must at least give the same rotation.
  struct Case {
    Vector3 euler;
    // False where another triple is the proper answer or the split is not unique. {120, 30, 40} is
    // the same turn as {60, 210, 220}. At a pitch of 90 or -90 yaw and roll turn about the same
    // line, so one can be traded for the other, and {89.9f, 30, 40} is too close to that for a
    // tight comparison.
    bool canonical;
  } cases[] = {
      {{0, 0, 0}, true},        {{30, 45, 60}, true},  {{10, 200, 350}, true},  {{300, 10, 20}, true},
      {{89, 120, 45}, true},    {{271, 5, 300}, true}, {{0, 359.5f, 0}, true},  {{-30, -45, -60}, false},
      {{120, 30, 40}, false},   {{90, 30, 0}, false},  {{-90, 200, 0}, false},  {{90, 40, 25}, false},
      {{89.9f, 30, 40}, false}, {{720, 45, 0}, false}, {{-1e-5f, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.euler));
    Quaternion q = Quaternion::Euler(c.euler);
    Vector3 back = q.EulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      // The {-1e-5f, 0, 0} row guards this bound: adding 360 to so small a negative angle rounds
      // to exactly 360 in float, which is outside the range.
      EXPECT_LT(back[i], 360.0f);
    }
    EXPECT_LT(AngleBetween(Quaternion::Euler(back), q), 0.01f)
        << "came back as " << testing::PrintToString(back);
    if (c.canonical) {
      EXPECT_TRUE(Near(back, c.euler, 2e-3f));
    }
  }
}

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUpUp) {
  struct Case {
    Vector3 forward, up;
  } cases[] = {
      {Vector3::Forward(), Vector3::Up()}, {Vector3::Right(), Vector3::Up()},
      {Vector3::Back(), Vector3::Up()},    {{1, 1, 1}, Vector3::Up()},
      {{-2, -5, 0.5f}, Vector3::Up()},     {{0, 0, 3}, {1, 1, 0}},
      {Vector3::Up(), Vector3::Up()},      {Vector3::Down(), Vector3::Up()},
      {{0, -1, 1e-7f}, Vector3::Up()},     {Vector3::Forward(), Vector3::Zero()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.forward) + " up " + testing::PrintToString(c.up));
    Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    // Rows where up is parallel to forward, or zero, must still give a unit quaternion.
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    Vector3 f = c.forward.Normalized();
    // Compared with the normalized forward, since rows such as {0, 0, 3} are not unit length.
    EXPECT_TRUE(Near(q * Vector3::Forward(), f));
    // The new up lies in the plane of forward and the requested up, on the requested side.
    Vector3 side = Vector3::Cross(c.up, f);
    // When forward and up are parallel, or up is zero, no particular up can be asked for, so the
    // check is skipped. For {0, -1, 1e-7f} the squared length is about 1e-14, well below the
    // limit.
    if (side.SqrMagnitude() > 1e-6f) {
      Vector3 up = q * Vector3::Up();
      EXPECT_NEAR(Vector3::Dot(up, side.Normalized()), 0.0f, 1e-5f);
      EXPECT_GT(Vector3::Dot(up, c.up), 0.0f);
    }
  }
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity()));
}

TEST(QuaternionTest, FromToRotationTakesFromOntoTo) {
  struct Case {
    Vector3 from, to;
  } cases[] = {
      {Vector3::Forward(), Vector3::Right()}, {{1, 2, 3}, {-3, 0, 1}},
      {Vector3::Up(), Vector3::Up()},         {Vector3::Up(), Vector3::Down()},
      {Vector3::Right(), Vector3::Left()},    {{1, 1, 0}, {-2, -2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.from) + " -> " + testing::PrintToString(c.to));
    Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    // Lengths are ignored, so both sides are normalized. Opposite vectors have no single axis
    // between them, and the test accepts any half turn that brings from onto to.
    EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized()));
  }
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
  Quaternion q = Quaternion::Euler(20, -70, 135);
  EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::Identity()));
  Vector3 v{0.5f, -2, 3};
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
}

TEST(QuaternionTest, ToAngleAxisRoundTripsAngleAxis) {
  struct Case {
    float deg;
    Vector3 axis;
  } cases[] = {{30, Vector3::Up()}, {170, {1, -1, 2}}, {-60, Vector3::Right()}, {0, Vector3::Forward()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.deg);
    Quaternion q = Quaternion::AngleAxis(c.deg, c.axis);
    float deg = 0;
    Vector3 axis;
    q.ToAngleAxis(deg, axis);
    // A turn of -60 about right has to come back with its sign moved elsewhere, as 60 about left
    // or 300 about right. SameRotation accepts either form.
    EXPECT_GE(deg, 0.0f);
    // Holds for the zero turn as well, which has no axis of its own but must still report a unit
    // one.
    EXPECT_NEAR(axis.Magnitude(), 1.0f, 1e-5f);
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(deg, axis), q));
  }
}

TEST(QuaternionTest, AngleMeasuresTheShortestTurn) {
  Quaternion a = Quaternion::Euler(0, 10, 0);
  struct Case {
    Quaternion b;
    float expected;
  } cases[] = {
      {Quaternion::Euler(0, 10, 0), 0},
      {Quaternion::Euler(0, 100, 0), 90},
      {Quaternion::Euler(0, 300, 0), 70},  // the other way round is shorter
      {Quaternion::Euler(30, 10, 0), 30},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Quaternion::Angle(a, c.b), c.expected, 0.05f);
    // The same rotation with every sign flipped; the measured angle must not change.
    Quaternion negated{-c.b.x, -c.b.y, -c.b.z, -c.b.w};
    EXPECT_NEAR(Quaternion::Angle(a, negated), c.expected, 0.05f);
  }
}

TEST(QuaternionTest, SlerpFollowsTheShortArc) {
  Quaternion a = Quaternion::Identity();
  Quaternion b = Quaternion::AngleAxis(90, Vector3::Up());
  // Its dot product with a is negative. Blending towards it without flipping the sign would go the
  // long way, and halfway would lie 135 degrees round the other side instead of 45.
  Quaternion bNegated{-b.x, -b.y, -b.z, -b.w};
  struct Case {
    Quaternion to;
    float t;
    // Slerp clamps t, so 1.5 stays at 90 and -1 stays at 0.
    float expectedDeg;
  } cases[] = {
      {b, 0.5f, 45}, {b, 0.25f, 22.5f}, {bNegated, 0.5f, 45}, {b, 0, 0},
      {b, 1, 90},    {b, 1.5f, 90},     {b, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t);
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(a, c.to, c.t), Quaternion::AngleAxis(c.expectedDeg, Vector3::Up())));
  }
  // Without the clamp the same t runs past the target: 1.5 * 90 = 135.
  EXPECT_TRUE(
      SameRotation(Quaternion::SlerpUnclamped(a, b, 1.5f), Quaternion::AngleAxis(135, Vector3::Up()), 1e-4f));
  // Nearly equal rotations take the linear path: still unit length.
  Quaternion close = Quaternion::AngleAxis(0.01f, Vector3::Right());
  Quaternion mid = Quaternion::Slerp(a, close, 0.5f);
  EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-6f);
}

TEST(QuaternionTest, RotateTowardsLimitsTheStep) {
  Quaternion from = Quaternion::Euler(0, 0, 0);
  Quaternion to = Quaternion::Euler(0, 120, 0);
  struct Case {
    // The steps 119 and 120 sit on both sides of reaching the target, and 500 must stop there
    // instead of overshooting.
    float maxDeg, expectedFromStart;
  } cases[] = {{30, 30}, {119, 119}, {120, 120}, {500, 120}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "max " << c.maxDeg);
    Quaternion r = Quaternion::RotateTowards(from, to, c.maxDeg);
    EXPECT_NEAR(Quaternion::Angle(from, r), c.expectedFromStart, 0.1f);
    // On the way, not off to the side.
    EXPECT_NEAR(Quaternion::Angle(r, to), 120 - c.expectedFromStart, 0.1f);
  }
  // With no angle left the target comes back exactly, so there is no division by a zero angle.
  EXPECT_EQ(Quaternion::RotateTowards(to, to, 10), to);
}

}  // namespace
}  // namespace platform

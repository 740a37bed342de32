/*
 * GoogleTest finds the PrintTo overloads by argument-dependent lookup, so they must stay in the
 * same namespace as the math types. The comparisons return an AssertionResult, so a failing
 * EXPECT_TRUE shows both values through those printers.
 */
#pragma once
// Approximate comparisons and readable printing for the math tests.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace platform {

inline void PrintTo(Vector3 v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(Quaternion q, std::ostream* os) {
  *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(Color c, std::ostream* os) {
  *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Compares the length of the difference, not each component. A NaN fails, since no comparison with
// it is true.
inline testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-5f) {
  if ((a - b).Magnitude() <= tol) return testing::AssertionSuccess();
  return testing::AssertionFailure() << testing::PrintToString(a) << " vs " << testing::PrintToString(b);
}

// Here each channel is held to the tolerance separately.
inline testing::AssertionResult Near(Color a, Color b, float tol = 1e-5f) {
  if (std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
      std::fabs(a.a - b.a) <= tol)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << testing::PrintToString(a) << " vs " << testing::PrintToString(b);
}

// q and -q are the same rotation, so compare by |dot| rather than by components.
inline testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float tol = 1e-5f) {
  // Needs unit quaternions, for which |dot| is the cosine of half the angle between them. The
  // default tolerance accepts about half a degree.
  float d = std::fabs(Quaternion::Dot(a, b));
  if (1.0f - d <= tol) return testing::AssertionSuccess();
  return testing::AssertionFailure() << testing::PrintToString(a) << " vs " << testing::PrintToString(b)
                                     << " (|dot| " << d << ")";
}

}  // namespace platform

/*
 * Checks a sliding window of points that sheds its oldest entries as new ones arrive. Points go in
 * through Add, which trims at once, and the tests then compare the survivors with Sum, which comes
 * out as the newest point minus the oldest.
 */
#include "toolkit/timing/vector_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace toolkit::timing {
namespace {

using platform::Vector3;

std::vector<Vector3> Points(const VectorWindow& w) {
  return {w.list.begin(), w.list.end()};
}

TEST(VectorWindow, DropsOldPointsOnceTheDisplacementExceedsMaxLen) {
  VectorWindow w;
  w.maxLen = 5;
  w.Add({0, 0, 0});
  w.Add({3, 0, 0});
  EXPECT_EQ(w.Count(), 2);
  EXPECT_EQ(w.Sum(), Vector3(3, 0, 0));
  // With the point at 0 kept the ends would be 6 apart, over the limit of 5, so it goes; 3 to 6 is
  // only 3 and stays.
  w.Add({6, 0, 0});
  EXPECT_EQ(Points(w), (std::vector<Vector3>{{3, 0, 0}, {6, 0, 0}}));
  EXPECT_EQ(w.Sum(), Vector3(3, 0, 0));
}

TEST(VectorWindow, MeasuresDisplacementNotPathLength) {
  VectorWindow w;
  w.maxLen = 5;
  // Out and back: a path of length 11 whose ends are 3 apart stays whole.
  for (Vector3 p : {Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(0, 0, 0), Vector3(0, 3, 0)}) w.Add(p);
  EXPECT_EQ(w.Count(), 4);
  EXPECT_EQ(w.Sum(), Vector3(0, 3, 0));
}

TEST(VectorWindow, ZeroMaxLenKeepsOnlyTheNewestRunOfIdenticalPoints) {
  VectorWindow w;
  w.Add({1, 2, 3});
  EXPECT_EQ(w.Count(), 1);
  w.Add({4, 5, 6});
  EXPECT_EQ(Points(w), (std::vector<Vector3>{{4, 5, 6}}));
  EXPECT_EQ(w.Sum(), Vector3());
  w.Add({4, 5, 6});
  w.Add({4, 5, 6});
  EXPECT_EQ(w.Count(), 3);
  // One step away from three identical points drops all three at once, not just the oldest.
  w.Add({0, 0, 0});
  EXPECT_EQ(w.Count(), 1);
}

TEST(VectorWindow, DrawsRedSegmentsBetweenConsecutivePoints) {
  VectorWindow w;
  w.maxLen = 100;
  std::vector<std::pair<Vector3, Vector3>> lines;
  auto draw = [&](Vector3 a, Vector3 b, platform::Color c) {
    EXPECT_EQ(c, platform::Color::Red());
    lines.emplace_back(a, b);
  };
  // An empty window and a single point have no pair to join, so neither draws anything.
  w.DrawGizmos(draw);
  w.Add({0, 0, 0});
  w.DrawGizmos(draw);
  EXPECT_TRUE(lines.empty());
  w.Add({1, 0, 0});
  w.Add({2, 0, 0});
  w.DrawGizmos(draw);
  EXPECT_EQ(lines,
            (std::vector<std::pair<Vector3, Vector3>>{{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 0, 0}}}));
}

}  // namespace
}  // namespace toolkit::timing

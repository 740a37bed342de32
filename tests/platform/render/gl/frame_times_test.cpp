// The frame-time line the window prints at the end of a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/gl/desktop_app.h"

namespace platform {
namespace {

TEST(DescribeFrameTimes, MeanMedianAndWorstWithTheWarmUpLeftOutOfLongRuns) {
  struct Case {
    std::vector<float> ms;
    std::string expected;
  } cases[] = {
      {{}, "no frames"},
      {{4, 2, 3}, "frame time over 3 frames: mean 3.00 ms, median 3.00 ms, worst 4.00 ms"},
      {{1, 2, 3, 10}, "frame time over 4 frames: mean 4.00 ms, median 2.50 ms, worst 10.00 ms"},
      // 20 frames keep their first ten; 21 lose them, with the slow first frame.
      {std::vector<float>(20, 2.0f),
       "frame time over 20 frames: mean 2.00 ms, median 2.00 ms, worst 2.00 ms"},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribeFrameTimes(c.ms), c.expected);
  std::vector<float> run(21, 2.0f);
  run[0] = 500;
  run[20] = 6;
  EXPECT_EQ(DescribeFrameTimes(run),
            "frame time over 11 frames: mean 2.36 ms, median 2.00 ms, worst 6.00 ms");
}

}  // namespace
}  // namespace platform

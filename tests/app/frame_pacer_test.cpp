// A replay in the window keeps the pace its deltas give.
#include <gtest/gtest.h>

#include "app/frame_pacer.h"

namespace {
using tether::app::FramePacer;

TEST(FramePacerTest, EachFrameStartsWhenTheRecordedDeltasSay) {
  struct Step {
    double now, delta, wait;
  };
  // The first frame starts at once; later ones are due one recorded delta after the previous one was due,
  // so a slow frame is made up by the next waits, and a long stall restarts the schedule instead of racing.
  const Step steps[] = {
      {10.00, 0.02, 0.00},  // first frame: now
      {10.00, 0.02, 0.02},  // due 10.02
      {10.03, 0.05, 0.04},  // due 10.07; the frame before ran late, the schedule did not move
      {10.10, 0.02, 0.00},  // due 10.09: 0.01 behind, no wait, still on schedule
      {10.10, 0.02, 0.01},  // due 10.11
      {12.00, 0.02, 0.00},  // due 10.13 but 1.87 s behind: start over from now
      {12.00, 0.03, 0.03},  // due 12.03
  };
  FramePacer pacer;
  for (const Step& s : steps) EXPECT_NEAR(pacer.WaitBefore(s.now, s.delta), s.wait, 1e-9) << s.now;
}

}  // namespace

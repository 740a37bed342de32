#pragma once
// Where a value stands within [start, start + duration], as 0..1.

namespace toolkit::timing {

class ProgressMathf {
 public:
  // A duration that is not positive counts as a step at `start` (0 before, 1 from there on), so bad level
  // data gives a finished interval rather than NaN.
  static float CalcProgress(float start, float duration, float current);
};

}  // namespace toolkit::timing

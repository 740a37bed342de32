/*
 * Computes a clamped fraction: start 10, duration 4 and current 11 give 0.25.
 */
#include "toolkit/timing/progress_mathf.h"

#include <algorithm>
#include <cmath>

namespace toolkit::timing {

float ProgressMathf::CalcProgress(float start, float duration, float current) {
  // The negated test also catches a NaN duration.
  if (!(duration > 0.0f)) return current >= start ? 1.0f : 0.0f;
  const float p = (current - start) / duration;
  if (std::isnan(p)) return 0.0f;
  return std::clamp(p, 0.0f, 1.0f);
}

}  // namespace toolkit::timing

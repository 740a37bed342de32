#pragma once
// A designer curve rescaled from its 0..1 output to [min, max].
#include "platform/core/field_codec.h"
#include "platform/math/animation_curve.h"

namespace toolkit::timing {

struct ProgressCurve {
  float min = 0;
  float max = 1;
  platform::AnimationCurve curve;

  // `normTime` goes to the curve unclamped.
  float Evaluate(float normTime) const { return min + curve.Evaluate(normTime) * (max - min); }

  static void Reflect(platform::StructBuilder<ProgressCurve>& s) {
    s.Field("min", &ProgressCurve::min)
        .Field("max", &ProgressCurve::max)
        .Field("curve", &ProgressCurve::curve);
  }
};

}  // namespace toolkit::timing

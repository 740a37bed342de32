#pragma once
// The standard named easing curves. Each maps elapsed fraction t in 0..1 to an eased fraction with
// f(0) = 0 and f(1) = 1; Back and Elastic overshoot outside 0..1 in between.
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_codec.h"
#include "platform/math/mathf.h"

namespace platform {

enum class Ease : unsigned char {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

struct EaseParams {
  float overshoot = 1.70158f;  // Back: how far past the end it swings
  float amplitude = 1.0f;      // Elastic: peak height (values below 1 read as 1)
  float period = 0.0f;  // Elastic: oscillation period in units of t; 0 = 0.3 (in, out) or 0.45 (in-out)
};

namespace detail {
inline float OutBounce(float t) {
  constexpr float n1 = 7.5625f, d1 = 2.75f;
  if (t < 1.0f / d1) return n1 * t * t;
  if (t < 2.0f / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

// Elastic as an exponentially decaying sine; `s` shifts the phase so the curve meets its end points.
inline float ElasticPhase(float amplitude, float period) {
  if (amplitude < 1.0f) return period / 4.0f;
  return period / (2.0f * kPi) * std::asin(1.0f / amplitude);
}
float EvaluateEaseSlow(Ease ease, float t, const EaseParams& p);
}  // namespace detail

// Eased fraction for elapsed fraction `t`. Values of t outside 0..1 are passed through the same formula.
inline float EvaluateEase(Ease ease, float t, const EaseParams& p = {}) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.0f * t * t : 1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f) * 0.5f;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    default:
      return detail::EvaluateEaseSlow(ease, t, p);
  }
}

// Names as written in content ("OutBack"); EaseFromName is case-sensitive.
std::string_view EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

template <>
struct EnumNames<Ease> {
  static const std::vector<std::string>* Get();
};

}  // namespace platform

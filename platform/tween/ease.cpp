/*
 * Computes the easing curves and converts them to and from their names. EvaluateEase in the header
 * answers the cheapest curves inline and sends the rest to EvaluateEaseSlow, which still covers
 * every curve. Names, enum values and the list given to EnumNames share one order, so an index
 * into any of them means the same curve.
 */
#include "platform/tween/ease.h"

namespace platform {

namespace {
// Must follow the order of the Ease enum, since the value is the index. A missing entry would
// leave a null pointer at the end, which the name lookups would then read.
const char* const kNames[kEaseCount] = {
    "Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic",  "OutElastic",  "InOutElastic", "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce",  "InOutBounce",
};

// Repeated multiplication, so a negative base works as well; n = 0 gives 1.
float Pow(float base, int n) {
  float r = 1.0f;
  for (int i = 0; i < n; ++i) r *= base;
  return r;
}
}  // namespace

namespace detail {

float EvaluateEaseSlow(Ease ease, float t, const EaseParams& p) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) * 0.5f;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      // The in-out power curves scale the first half and mirror it for the second, meeting at 0.5.
      // For t = 0.75 the base is 0.5, giving 1 - 0.25 * 0.5 = 0.875.
      return t < 0.5f ? 2.0f * t * t : 1.0f - Pow(-2.0f * t + 2.0f, 2) * 0.5f;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1.0f - Pow(1.0f - t, 3);
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - Pow(-2.0f * t + 2.0f, 3) * 0.5f;
    case Ease::InQuart:
      return Pow(t, 4);
    case Ease::OutQuart:
      return 1.0f - Pow(1.0f - t, 4);
    case Ease::InOutQuart:
      return t < 0.5f ? 8.0f * Pow(t, 4) : 1.0f - Pow(-2.0f * t + 2.0f, 4) * 0.5f;
    case Ease::InQuint:
      return Pow(t, 5);
    case Ease::OutQuint:
      return 1.0f - Pow(1.0f - t, 5);
    case Ease::InOutQuint:
      return t < 0.5f ? 16.0f * Pow(t, 5) : 1.0f - Pow(-2.0f * t + 2.0f, 5) * 0.5f;
    case Ease::InExpo:
      // The formula gives 2^-10, about 0.001, at t = 0, so the start is pinned to exactly 0. The
      // other exponential curves pin their ends for the same reason.
      return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
    case Ease::InCirc:
      // fmax keeps the root's argument from going negative, and the result from being NaN, when t
      // lies outside 0..1 or rounding slips.
      return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
    case Ease::OutCirc:
      return std::sqrt(std::fmax(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * t * t))) * 0.5f
                      : (std::sqrt(std::fmax(0.0f, 1.0f - Pow(-2.0f * t + 2.0f, 2))) + 1.0f) * 0.5f;
    case Ease::InElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      // A period of 0 or less selects the default, which also avoids dividing by zero below.
      float period = p.period > 0.0f ? p.period : 0.3f;
      float a = std::fmax(1.0f, p.amplitude);
      // Takes the raw amplitude: below 1 it returns a quarter period, which matches a = 1. At u =
      // 0 the sine is then -1 and the curve reaches 1.
      float s = ElasticPhase(p.amplitude, period);
      float u = t - 1.0f;
      return -(a * std::exp2(10.0f * u) * std::sin((u - s) * 2.0f * kPi / period));
    }
    case Ease::OutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      float period = p.period > 0.0f ? p.period : 0.3f;
      float a = std::fmax(1.0f, p.amplitude);
      float s = ElasticPhase(p.amplitude, period);
      return a * std::exp2(-10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
    }
    case Ease::InOutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      float period = p.period > 0.0f ? p.period : 0.45f;
      float a = std::fmax(1.0f, p.amplitude);
      float s = ElasticPhase(p.amplitude, period);
      // Rescales t to -1..1 so that the two halves meet at u = 0, where both give 0.5 with the
      // default parameters.
      float u = 2.0f * t - 1.0f;
      if (u < 0.0f) return -0.5f * (a * std::exp2(10.0f * u) * std::sin((u - s) * 2.0f * kPi / period));
      return a * std::exp2(-10.0f * u) * std::sin((u - s) * 2.0f * kPi / period) * 0.5f + 1.0f;
    }
    case Ease::InBack: {
      // With c3 = c1 + 1 the curve ends at c3 - c1 = 1 for any overshoot.
      float c1 = p.overshoot, c3 = c1 + 1.0f;
      return c3 * t * t * t - c1 * t * t;
    }
    case Ease::OutBack: {
      float c1 = p.overshoot, c3 = c1 + 1.0f, u = t - 1.0f;
      return 1.0f + c3 * u * u * u + c1 * u * u;
    }
    case Ease::InOutBack: {
      // The halves run at double speed, and 1.525 enlarges their swing: the default overshoot
      // becomes about 2.595. Both give 0.5 at t = 0.5, whatever c2 is.
      float c2 = p.overshoot * 1.525f;
      if (t < 0.5f) return (4.0f * t * t * ((c2 + 1.0f) * 2.0f * t - c2)) * 0.5f;
      float u = 2.0f * t - 2.0f;
      return (u * u * ((c2 + 1.0f) * u + c2) + 2.0f) * 0.5f;
    }
    case Ease::InBounce:
      // The out curve turned around in time and value: t = 0 gives 1 - OutBounce(1) = 0.
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                      : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
  }
  // Reached only by a value outside the enum, which then acts as Linear, in line with EaseName.
  return t;
}

}  // namespace detail

std::string_view EaseName(Ease ease) {
  int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[i] : "Linear";
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (int i = 0; i < kEaseCount; ++i)
    if (name == kNames[i]) return static_cast<Ease>(i);
  return std::nullopt;
}

// Built on the first call and kept for the life of the program, so the returned pointer stays
// valid and callers must not delete it.
const std::vector<std::string>* EnumNames<Ease>::Get() {
  static const std::vector<std::string> names(std::begin(kNames), std::end(kNames));
  return &names;
}

}  // namespace platform

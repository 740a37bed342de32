/*
 * Samples colour and alpha as two independent key lists and joins the results. SetKeys passes both
 * lists through Prepare, which leaves them sorted, within 0..1 and non-empty. Sample depends on
 * all of this, since it does a binary search and reads the last key without checking that there is
 * one.
 */
#include "platform/math/gradient.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

template <typename Key>
void Prepare(std::vector<Key>& keys, Key fallback) {
  // NaN times must go before the sort, because they have no place in its ordering.
  std::erase_if(keys, [](const Key& k) { return !std::isfinite(k.time); });
  for (Key& k : keys) k.time = mathf::Clamp01(k.time);
  // Clamping can create ties, as when -0.5 and 0 both become 0; a stable sort keeps those keys in
  // the given order.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  if (keys.empty()) keys.push_back(fallback);
}

// Shared by colours and alphas; `Value` reads what gets blended out of a key.
template <typename Key, typename Value>
auto Sample(const std::vector<Key>& keys, GradientMode mode, float t, Value value) {
  // First key at or after t.
  auto it =
      std::lower_bound(keys.begin(), keys.end(), t, [](const Key& k, float time) { return k.time < time; });
  if (it == keys.end()) return value(keys.back());
  if (it == keys.begin() || mode == GradientMode::Fixed || it->time == t) return value(*it);
  const Key& a = *(it - 1);
  const Key& b = *it;
  // Here a.time < t < b.time, so the divisor is positive: keys at 0.2 and 0.6 with t = 0.3 give f
  // = 0.25.
  float f = (t - a.time) / (b.time - a.time);
  return value(a) + (value(b) - value(a)) * f;
}

}  // namespace

Gradient::Gradient() {
  colorKeys_ = {{Color::White(), 0.0f}, {Color::White(), 1.0f}};
  alphaKeys_ = {{1.0f, 0.0f}, {1.0f, 1.0f}};
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  Prepare(colorKeys, GradientColorKey{Color::White(), 0.0f});
  Prepare(alphaKeys, GradientAlphaKey{1.0f, 0.0f});
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float t) const {
  // NaN reads as the start.
  t = std::isnan(t) ? 0.0f : mathf::Clamp01(t);
  Color c = Sample(colorKeys_, mode, t, [](const GradientColorKey& k) { return k.color; });
  float a = Sample(alphaKeys_, mode, t, [](const GradientAlphaKey& k) { return k.alpha; });
  return c.WithAlpha(a);
}

}  // namespace platform

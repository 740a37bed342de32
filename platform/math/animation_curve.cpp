/*
 * Keeps keyframes sorted by time and samples them as a cubic Hermite spline. Keys enter through
 * the constructor or AddKey, and both clean them with Sanitize and order them with EarlierThan;
 * Evaluate needs that order for its binary search. The factories only build key lists, and the
 * constructor sorts these when t1 comes before t0.
 */
#include "platform/math/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// Edits the key in place. Infinite tangents are kept, because Evaluate reads them as steps.
bool Sanitize(Keyframe& k) {
  if (!std::isfinite(k.time) || !std::isfinite(k.value)) return false;
  if (std::isnan(k.inTangent)) k.inTangent = 0.0f;
  if (std::isnan(k.outTangent)) k.outTangent = 0.0f;
  return true;
}

bool EarlierThan(const Keyframe& a, const Keyframe& b) {
  return a.time < b.time;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::erase_if(keys_, [](Keyframe& k) { return !Sanitize(k); });
  // Stable, so keys sharing a time keep their authored order.
  std::stable_sort(keys_.begin(), keys_.end(), EarlierThan);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0, 0}});
  float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0, 0}});
  return AnimationCurve({Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  if (t0 == t1) return AnimationCurve({Keyframe{t0, value, 0, 0}});
  return AnimationCurve({Keyframe{t0, value, 0, 0}, Keyframe{t1, value, 0, 0}});
}

int AnimationCurve::AddKey(Keyframe key) {
  if (!Sanitize(key)) return -1;
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierThan);
  // Stricter than the constructor, which accepts several keys at one time.
  if (it != keys_.end() && it->time == key.time) return -1;
  auto index = it - keys_.begin();
  keys_.insert(it, key);
  return static_cast<int>(index);
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  // Written so that a NaN time reads as the first key rather than indexing past the end.
  if (!(t > keys_.front().time)) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;

  // First key strictly after t; keys sharing a time therefore never form a zero-length segment.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float time, const Keyframe& k) { return time < k.time; });
  // The early returns leave t strictly between the first and last key times, so next is neither
  // begin() nor end() and both keys exist.
  const Keyframe& k0 = *(next - 1);
  const Keyframe& k1 = *next;
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

  float dt = k1.time - k0.time;
  float s = (t - k0.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  // Hermite weights: s = 0.5 gives h00 = h01 = 0.5, h10 = 0.125 and h11 = -0.125. The tangents are
  // slopes per unit of time, so they are multiplied by dt to fit the 0..1 range of s.
  float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  float h10 = s3 - 2.0f * s2 + s;
  float h01 = -2.0f * s3 + 3.0f * s2;
  float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace platform

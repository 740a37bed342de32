#pragma once
// Keyframed float function of time, as authored by the level designers. Between keys the curve is a cubic
// Hermite spline through the key values with the keys' tangents (slopes in value per unit of time); before
// the first key and after the last it holds the end values.
#include <initializer_list>
#include <vector>

namespace platform {

struct Keyframe {
  float time = 0;
  float value = 0;
  // An infinite tangent on either side of a segment makes it a step: the value jumps at the next key.
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys with a non-finite time or value are dropped and NaN tangents read as flat, so bad level data
  // cannot poison everything that samples the curve.
  explicit AnimationCurve(std::vector<Keyframe> keys);
  AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

  // Straight line from (t0, v0) to (t1, v1); a single key when the times are equal.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat tangents at both ends: an S-shaped ease; a single key when the times are equal.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

  // 0 for an empty curve; the key's value for a single key.
  float Evaluate(float t) const;

  // Inserts in time order and returns the new key's index, or -1 when a key already sits at that time
  // (or the key is not finite).
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }

  const std::vector<Keyframe>& Keys() const { return keys_; }
  // Number of keys.
  int Length() const { return static_cast<int>(keys_.size()); }
  // Time from the first key to the last; 0 with fewer than two keys.
  float Duration() const { return keys_.size() < 2 ? 0.0f : keys_.back().time - keys_.front().time; }

 private:
  std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace platform

#pragma once
// A keyframed clip (content asset): curves that move child transforms, and events that call a named
// operation on the components of the animated object. Times in seconds.
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/type_registry.h"
#include "platform/math/animation_curve.h"

namespace platform {

class Transform;

enum class ClipProperty { LocalPosition, LocalRotation, LocalEulerAngles, LocalScale };
template <>
struct EnumNames<ClipProperty> {
  static const std::vector<std::string>* Get();
};

// One animated property of the transform at `path` below the animated object ("" is the object itself).
// An axis without keys keeps the value the transform has. localRotation takes quaternion components
// (normalised after sampling); localEulerAngles takes degrees.
struct ClipCurve {
  std::string path;
  ClipProperty property = ClipProperty::LocalPosition;
  AnimationCurve x, y, z, w;
  static void Reflect(StructBuilder<ClipCurve>& b);
};

struct ClipEvent {
  float time = 0;
  std::string function;
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
  static void Reflect(StructBuilder<ClipEvent>& b);
};

class AnimationClip : public Asset {
 public:
  // 0 = as long as the last key or event (1 s when there is neither).
  float length = 0;
  bool loop = false;
  std::vector<ClipCurve> curves;
  std::vector<ClipEvent> events;

  static void Reflect(TypeBuilder<AnimationClip>& t);
  void OnLoaded() override { Prepare(); }
  // Sorts events and settles the length; idempotent, run before first use.
  void Prepare();

  float Length() const;

  // Writes the pose at `time` (seconds, clamped into the clip) into `targets` (one per curve, null to skip),
  // blended from the current values by `weight` in [0, 1].
  void Sample(const std::vector<Transform*>& targets, float time, float weight) const;
  // One curve at `time`: a vector property (axes without keys keep `current`) or a rotation.
  Vector3 SampleVector(int index, float time, Vector3 current) const;
  Quaternion SampleRotation(int index, float time, Quaternion current) const;

  // Events with fromTime < time <= toTime (fromTime <= time when `includeStart`), in clip seconds within
  // one pass of the clip.
  template <class F>
  void ForEachEvent(float fromTime, float toTime, bool includeStart, F&& fn) const {
    for (const ClipEvent& e : events)
      if ((e.time > fromTime || (includeStart && e.time >= fromTime)) && e.time <= toTime) fn(e);
  }

 private:
  bool prepared_ = false;
  float length_ = 1;
};

}  // namespace platform

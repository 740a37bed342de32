/*
 * Holds a clip's data and turns it into poses. Prepare settles the length and sorts the events
 * before the first use; after that a player asks ForEachEvent for the events of a time span and
 * Sample for the pose. Sample reads each target's present value, evaluates the curve through
 * SampleVector or SampleRotation and writes the blend back, so calls made one after another layer
 * on top of each other.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace platform {

const std::vector<std::string>* EnumNames<ClipProperty>::Get() {
  // Listed in the order of the ClipProperty enumerators; a new enumerator needs its name at the
  // same place.
  static const std::vector<std::string> names = {"localPosition", "localRotation", "localEulerAngles",
                                                 "localScale"};
  return &names;
}

void ClipCurve::Reflect(StructBuilder<ClipCurve>& b) {
  b.Field("path", &ClipCurve::path)
      .Field("property", &ClipCurve::property)
      .Field("x", &ClipCurve::x)
      .Field("y", &ClipCurve::y)
      .Field("z", &ClipCurve::z)
      .Field("w", &ClipCurve::w);
}

void ClipEvent::Reflect(StructBuilder<ClipEvent>& b) {
  b.Field("time", &ClipEvent::time)
      .Field("function", &ClipEvent::function)
      .Field("stringParameter", &ClipEvent::stringParameter)
      .Field("floatParameter", &ClipEvent::floatParameter)
      .Field("intParameter", &ClipEvent::intParameter);
}

void AnimationClip::Reflect(TypeBuilder<AnimationClip>& t) {
  t.Field("length", &AnimationClip::length)
      .Field("loop", &AnimationClip::loop)
      .Field("curves", &AnimationClip::curves)
      .Field("events", &AnimationClip::events);
}

void AnimationClip::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  if (!std::isfinite(length) || length < 0) {
    Log::Error("AnimationClip '" + Path() + "', field 'length': must be a positive number of seconds");
    length = 0;
  }
  float last = 0;
  for (const ClipCurve& c : curves)
    for (const AnimationCurve* a : {&c.x, &c.y, &c.z, &c.w})
      if (a->Length() > 0) last = std::max(last, a->Keys().back().time);
  for (const ClipEvent& e : events)
    if (std::isfinite(e.time)) last = std::max(last, e.time);
  // With length 0, a last key at 0.5 and an event at 1.25 give 1.25 s. The result has to be above
  // zero because the players divide by it.
  length_ = length > 0 ? length : (last > 0 ? last : 1.0f);
  // An event placed after the end would not be reached, so it moves to the end. The stable sort
  // then keeps events of equal time in their listed order.
  for (ClipEvent& e : events) e.time = std::isfinite(e.time) ? mathf::Clamp(e.time, 0.0f, length_) : 0.0f;
  std::stable_sort(events.begin(), events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
}

float AnimationClip::Length() const {
  return prepared_ ? length_ : (length > 0 ? length : 1.0f);
}

namespace {
float Axis(const AnimationCurve& c, float t, float current) {
  return c.Length() > 0 ? c.Evaluate(t) : current;
}
}  // namespace

Vector3 AnimationClip::SampleVector(int index, float time, Vector3 current) const {
  const ClipCurve& c = curves[index];
  return {Axis(c.x, time, current.x), Axis(c.y, time, current.y), Axis(c.z, time, current.z)};
}

Quaternion AnimationClip::SampleRotation(int index, float time, Quaternion current) const {
  const ClipCurve& c = curves[index];
  if (c.property == ClipProperty::LocalEulerAngles) {
    Vector3 e = current.EulerAngles();
    return Quaternion::Euler(Axis(c.x, time, e.x), Axis(c.y, time, e.y), Axis(c.z, time, e.z));
  }
  Quaternion q{Axis(c.x, time, current.x), Axis(c.y, time, current.y), Axis(c.z, time, current.z),
               Axis(c.w, time, current.w)};
  float n = std::sqrt(Quaternion::Dot(q, q));
  // The four components are evaluated separately, so the result need not have unit length. Close
  // to zero it has no usable direction, and the current rotation stays.
  return n > 1e-6f ? Quaternion{q.x / n, q.y / n, q.z / n, q.w / n} : current;
}

void AnimationClip::Sample(const std::vector<Transform*>& targets, float time, float weight) const {
  if (weight <= 0) return;
  time = mathf::Clamp(time, 0.0f, Length());
  // The two lists may differ in size; curves or targets beyond the shorter one are ignored.
  const size_t n = std::min(targets.size(), curves.size());
  for (size_t i = 0; i < n; ++i) {
    Transform* t = targets[i];
    if (!t) continue;
    const int idx = static_cast<int>(i);
    switch (curves[i].property) {
      case ClipProperty::LocalPosition: {
        Vector3 cur = t->LocalPosition();
        Vector3 v = SampleVector(idx, time, cur);
        // With x now at 2, a sampled 6 and weight 0.25 give 3. An axis without keys blends with
        // itself and so stays put.
        t->SetLocalPosition(weight >= 1 ? v : Vector3::LerpUnclamped(cur, v, weight));
        break;
      }
      case ClipProperty::LocalScale: {
        Vector3 cur = t->LocalScale();
        Vector3 v = SampleVector(idx, time, cur);
        t->SetLocalScale(weight >= 1 ? v : Vector3::LerpUnclamped(cur, v, weight));
        break;
      }
      case ClipProperty::LocalRotation:
      case ClipProperty::LocalEulerAngles: {
        Quaternion cur = t->LocalRotation();
        Quaternion q = SampleRotation(idx, time, cur);
        t->SetLocalRotation(weight >= 1 ? q : Quaternion::Slerp(cur, q, weight));
        break;
      }
    }
  }
}

}  // namespace platform

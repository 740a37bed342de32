/*
 * Lets animation tests put controllers together from short nested lists instead of content files.
 * Curves and events go into a clip, clips into states, and states and transitions into a layer.
 * Clip returns the owning pointer while State takes a plain one, so the test has to keep the clip
 * alive for as long as an Animator runs it.
 */
#pragma once
// Clips and controllers made in code, and a component that records the clip events it receives.
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace tether::testing {

// Straight line from v0 at t = 0 to v1 at t = length on one axis of a property.
inline platform::ClipCurve Line(std::string path, platform::ClipProperty property, int axis, float v0,
                                float v1, float length) {
  // Axis 0 is x, 1 is y and any other value is z. The two axes not chosen get no keys, so the clip
  // leaves them as they are.
  platform::ClipCurve c;
  c.path = std::move(path);
  c.property = property;
  platform::AnimationCurve curve = platform::AnimationCurve::Linear(0, v0, length, v1);
  (axis == 0 ? c.x : axis == 1 ? c.y : c.z) = curve;
  return c;
}

inline std::unique_ptr<platform::AnimationClip> Clip(std::string name, float length, bool loop,
                                                     std::vector<platform::ClipCurve> curves = {},
                                                     std::vector<platform::ClipEvent> events = {}) {
  auto c = std::make_unique<platform::AnimationClip>();
  // The name is stored as the asset path; a clip made here has no separate name.
  c->SetPath(std::move(name));
  c->length = length;
  c->loop = loop;
  c->curves = std::move(curves);
  c->events = std::move(events);
  return c;
}

// The length matters for a state without a clip, which still needs a duration for its normalised
// time and exit time.
inline platform::AnimatorState State(std::string name, platform::AnimationClip* clip = nullptr,
                                     float length = 1) {
  platform::AnimatorState s;
  s.name = std::move(name);
  s.clip = clip;
  s.length = length;
  return s;
}

// The default duration of 0 switches states with no fade. Exit time is not covered, so tests that
// need it set it on the returned value.
inline platform::AnimatorTransition Transition(std::string from, std::string to,
                                               std::vector<platform::AnimatorCondition> conditions,
                                               float duration = 0) {
  platform::AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions = std::move(conditions);
  t.duration = duration;
  return t;
}

inline platform::AnimatorControllerParameter Param(std::string name,
                                                   platform::AnimatorControllerParameterType type,
                                                   float value = 0) {
  platform::AnimatorControllerParameter p;
  p.name = std::move(name);
  p.type = type;
  // One float holds the default for each type: 1 stands for a Bool that is true, and 3 for an Int
  // of 3.
  p.defaultValue.value = value;
  return p;
}

// Records every clip event delivered to it: "Step:<key>" and "Ping".
struct EventRecorder : platform::Component {
  // Kept in order of arrival, so a test can check order and repeats as well as presence.
  std::vector<std::string> received;
  static void Reflect(platform::TypeBuilder<EventRecorder>& t) {
    // The names given here are what a clip event's function string is matched with. Step takes the
    // event's string parameter, Ping takes nothing.
    t.Operation("Step", &EventRecorder::Step).Operation("Ping", &EventRecorder::Ping);
  }
  void Step(const std::string& key) { received.push_back("Step:" + key); }
  void Ping() { received.push_back("Ping"); }
};

inline void RegisterTestAnimationTypes() {
  platform::TypeRegistry::Global().Add<EventRecorder>("TestEventRecorder");
}

}  // namespace tether::testing

/*
 * Runs a controller's states on an object: parameters set by game code drive transitions, and the
 * clips of the current states move the transforms. Rebind loads the parameter defaults into
 * values_ and gives each layer a LayerRun, which holds its current state, an optional fade target
 * and their times. Advance moves those times, collects events, measures root motion, picks
 * transitions and writes the pose, and only then calls root motion handlers and event receivers.
 * State times are normalised: the whole part counts passes, the fraction is the place within one.
 */
#include "platform/animation/animator.h"

#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator_root_motion.h"
#include "platform/animation/clip_event_dispatch.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace platform {

using ParamType = AnimatorControllerParameterType;
using State = AnimatorController::State;

const std::vector<std::string>* EnumNames<AnimatorUpdateMode>::Get() {
  static const std::vector<std::string> names = {"Normal", "UnscaledTime"};
  return &names;
}

namespace {
constexpr int kMaxLoopsPerFrame = 16;  // events of a clip looping faster than this are not all sent

const char* ParamTypeName(ParamType t) {
  switch (t) {
    case ParamType::Float:
      return "Float";
    case ParamType::Int:
      return "Int";
    case ParamType::Bool:
      return "Bool";
    case ParamType::Trigger:
      return "Trigger";
  }
  return "";
}

float Finite(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}
}  // namespace

void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Field("applyRootMotion", &Animator::applyRootMotion)
      .Field("updateMode", &Animator::updateMode)
      .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
}

Animator::~Animator() {
  if (system_) system_->Remove(*this);
}

// Without keepAnimatorStateOnDisable each enable starts over, with default parameters and default
// states. With it they are kept, unless the controller was swapped in between, since indices into
// the old one mean nothing in the new.
void Animator::OnEnable() {
  system_ = &Engine::Get().Service<AnimationSystem>();
  system_->Add(*this);
  if (!keepAnimatorStateOnDisable || bound_ != controller) Rebind();
  targetRefs_.clear();  // the hierarchy may have changed meanwhile
}

void Animator::OnDisable() {
  if (system_) system_->Remove(*this);
}

// values_ runs parallel to controller->parameters and layers_ to Compiled(), so an index into one
// is used on the other. Without a controller the lists stay empty and LayerCount is 0, which the
// layer queries rely on.
void Animator::Rebind() {
  bound_ = controller;
  values_.clear();
  layers_.clear();
  targetRefs_.clear();
  pendingEvents_.clear();
  if (!controller) return;
  controller->Prepare();
  for (const AnimatorControllerParameter& p : controller->parameters) {
    Value v;
    v.f = p.defaultValue.value;
    // One default number fills all three forms of a parameter: 2.6 gives f 2.6, i 3 and b true.
    v.i = static_cast<int>(std::lround(p.defaultValue.value));
    v.b = p.defaultValue.value != 0;
    values_.push_back(v);
  }
  const auto& compiled = controller->Compiled();
  for (size_t i = 0; i < compiled.size(); ++i) {
    LayerRun r;
    r.state = compiled[i].defaultState;
    r.weight = i == 0 ? 1.0f : mathf::Clamp01(Finite(controller->layers[i].weight, 0));
    layers_.push_back(r);
  }
}

void Animator::EnsureBound() {
  if (bound_ != controller) Rebind();
}

// Turns a parameter id into an index into values_, or -1 when it is missing or of another type. It
// binds first so that a value set right after a controller change lands in the new list; binding
// later would overwrite it with the default.
int Animator::Param(int id, std::string_view name, ParamType type, bool forWriting) const {
  const_cast<Animator*>(this)->EnsureBound();
  if (!controller) return -1;
  int idx = controller->ParameterIndex(id);
  ParamType actual = idx >= 0 ? controller->parameters[idx].type : type;
  // A trigger may be read as a bool but not written as one.
  const bool fits =
      actual == type || (!forWriting && type == ParamType::Bool && actual == ParamType::Trigger);
  if (idx >= 0 && fits) return idx;
  if (warnedParams_.insert(id).second) {
    std::string what = name.empty() ? "with id " + std::to_string(id) : "'" + std::string(name) + "'";
    Log::Warning(
        "Animator on '" + gameObject().Name() + "': " +
        (idx < 0 ? "no parameter " + what : "parameter " + what + " is not a " + ParamTypeName(type)));
  }
  return -1;
}

void Animator::SetBool(int id, bool value, std::string_view name) {
  if (int p = Param(id, name, ParamType::Bool, true); p >= 0) values_[p].b = value;
}
void Animator::SetFloat(int id, float value, std::string_view name) {
  if (int p = Param(id, name, ParamType::Float, true); p >= 0) values_[p].f = Finite(value, values_[p].f);
}
void Animator::SetInteger(int id, int value, std::string_view name) {
  if (int p = Param(id, name, ParamType::Int, true); p >= 0) values_[p].i = value;
}
// The flag stays set until a transition that tests it is taken, ResetTrigger clears it or a rebind
// restores the defaults.
void Animator::SetTrigger(int id, std::string_view name) {
  if (int p = Param(id, name, ParamType::Trigger, true); p >= 0) values_[p].b = true;
}
void Animator::ResetTrigger(int id, std::string_view name) {
  if (int p = Param(id, name, ParamType::Trigger, true); p >= 0) values_[p].b = false;
}
bool Animator::GetBool(int id, std::string_view name) const {
  int p = Param(id, name, ParamType::Bool, false);
  return p >= 0 && values_[p].b;
}
float Animator::GetFloat(int id, std::string_view name) const {
  int p = Param(id, name, ParamType::Float, false);
  return p >= 0 ? values_[p].f : 0.0f;
}
int Animator::GetInteger(int id, std::string_view name) const {
  int p = Param(id, name, ParamType::Int, false);
  return p >= 0 ? values_[p].i : 0;
}
bool Animator::HasParameter(int id) const {
  return controller && controller->ParameterIndex(id) >= 0;
}

int Animator::LayerCount() const {
  return static_cast<int>(layers_.size());
}

int Animator::GetLayerIndex(std::string_view layerName) const {
  if (!controller) return -1;
  for (size_t i = 0; i < controller->layers.size(); ++i)
    if (controller->layers[i].name == layerName) return static_cast<int>(i);
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < LayerCount() ? layers_[layer].weight : 0.0f;
}

// Layer 0 is left out because the base layer stays at the full weight Rebind gave it.
void Animator::SetLayerWeight(int layer, float weight) {
  if (layer > 0 && layer < LayerCount()) layers_[layer].weight = mathf::Clamp01(Finite(weight, 0));
}

AnimatorStateInfo Animator::StateInfo(int layer, int state, float normalizedTime) const {
  AnimatorStateInfo info;
  if (state < 0) return info;
  const State& s = controller->Compiled()[layer].states[state];
  info.shortNameHash = s.nameHash;
  info.fullPathHash = s.fullPathHash;
  info.tagHash = s.tagHash;
  info.normalizedTime = normalizedTime;
  info.length = s.length;
  info.speed = StateSpeed(s);
  info.loop = s.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return {};
  return StateInfo(layer, layers_[layer].state, layers_[layer].time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return {};
  return StateInfo(layer, layers_[layer].next, layers_[layer].nextTime);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < LayerCount() && layers_[layer].next >= 0;
}

// With a negative `layer` the first layer that has the state plays it and the others are left
// alone. A fade on that layer is dropped. Playing the state that already runs restarts it at
// normalizedTime, where 0.5 is half way through.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  EnsureBound();
  const int h = StringToHash(stateName);
  for (int li = 0; li < LayerCount(); ++li) {
    if (layer >= 0 && li != layer) continue;
    int idx = controller->StateIndex(li, h);
    if (idx < 0) continue;
    LayerRun& r = layers_[li];
    r.state = idx;
    r.time = Finite(normalizedTime, 0);
    r.fresh = true;
    r.next = -1;
    return;
  }
  Log::Warning("Animator on '" + gameObject().Name() + "': no state '" + std::string(stateName) +
               "' to play");
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer) {
  EnsureBound();
  const int h = StringToHash(stateName);
  for (int li = 0; li < LayerCount(); ++li) {
    if (layer >= 0 && li != layer) continue;
    int idx = controller->StateIndex(li, h);
    if (idx < 0) continue;
    // For a 0.4 s fade interrupted after 0.3 s, 0.6 >= 0.4, so its destination becomes the new
    // source; after 0.1 s, 0.2 < 0.4 and the old source stays.
    LayerRun& r = layers_[li];
    // Interrupting a fade: carry on from whichever side shows most.
    if (r.next >= 0 && r.elapsed * 2 >= r.duration) {
      r.state = r.next;
      r.time = r.nextTime;
      r.fresh = r.nextFresh;
    }
    r.next = -1;
    StartTransition(li, idx, Finite(seconds, 0), 0);
    return;
  }
  Log::Warning("Animator on '" + gameObject().Name() + "': no state '" + std::string(stateName) +
               "' to fade to");
}

float Animator::StateSpeed(const State& s) const {
  float v = Finite(s.source->speed, 1);
  if (s.speedParameter >= 0 && s.speedParameter < static_cast<int>(values_.size()))
    v *= values_[s.speedParameter].f;
  return v;
}

// Converts normalised time to clip seconds: at 2.25 in a 2 s state, a looping one gives 0.5 s and
// any other holds its end at 2 s.
float Animator::ClipTime(const State& s, float normalized) const {
  return (s.loop ? mathf::Repeat(normalized, 1.0f) : mathf::Clamp01(normalized)) * s.length;
}

// Queues the events passed between two normalised times, as pointers into the clip. A state
// running backwards sends none. Past the end of a state that does not loop, both bounds clamp to
// the same second, so its last event is not sent again.
void Animator::CollectEvents(const State& s, float from, float to, bool includeStart) {
  const AnimationClip* clip = s.source->clip;
  if (!clip || clip->events.empty() || to < from) return;
  auto push = [&](const ClipEvent& e) { pendingEvents_.push_back({&e}); };
  const float len = s.length;
  if (!s.loop) {
    clip->ForEachEvent(mathf::Clamp01(from) * len, mathf::Clamp01(to) * len, includeStart, push);
    return;
  }
  // One range per pass: from 0.75 to 2.25 in a 2 s state gives 1.5 to 2, 0 to 2 and 0 to 0.5 s.
  // Later passes include their start, so an event at 0 is sent at the wrap. If a step ends exactly
  // on a wrap, the next step excludes its start and does not send that event twice.
  const float k0 = std::floor(from), k1 = std::floor(to);
  const int passes = static_cast<int>(std::fmin(k1 - k0, kMaxLoopsPerFrame));
  for (int k = 0; k <= passes; ++k) {
    const float a = k == 0 ? (from - k0) * len : 0.0f;
    const float b = (k0 + static_cast<float>(k) == k1) ? (to - k1) * len : len;
    clip->ForEachEvent(a, b, k == 0 ? includeStart : true, push);
  }
}

// Returns the new normalised time: 0.5 s at speed 2 in a 4 s state adds 0.25. `fresh` marks a
// state just entered, so that an event at its exact entry time is still sent, and is cleared after
// one use.
float Animator::AdvanceState(const State& s, float time, float seconds, bool& fresh) {
  const float after = time + seconds * StateSpeed(s) / s.length;
  CollectEvents(s, time, after, fresh);
  fresh = false;
  return std::isfinite(after) ? after : time;
}

// A transition without conditions passes, which leaves the decision to its exit time, if it has
// one.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
  for (const AnimatorController::Condition& c : t.conditions) {
    const Value& v = values_[c.parameter];
    const bool isInt = controller->parameters[c.parameter].type == ParamType::Int;
    const float number = isInt ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !v.b;
        break;
      case AnimatorConditionMode::Greater:
        ok = number > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = number < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        ok = v.i == static_cast<int>(c.threshold);
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v.i != static_cast<int>(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitTimeReached(const AnimatorController::Transition& t, const State& s, float before,
                               float after) const {
  const float e = std::fmax(0.0f, Finite(t.source->exitTime, 1));
  // Below 1 on a looping state the exit point comes round once per loop; otherwise once passed it stays.
  if (!s.loop || e >= 1) return after >= e;
  // k is the loop whose exit point was passed last. With e 0.75, going from 1.6 to 1.8 gives k 1
  // and 1.75 > 1.6, so it was crossed in this step; from 1.8 to 1.9 gives 1.75 again, which is not
  // above 1.8. Before the first exit point k is negative.
  const float k = std::floor(after - e);
  return k >= 0 && k + e > before;
}

void Animator::StartTransition(int layer, int to, float durationSeconds, float offset) {
  LayerRun& r = layers_[layer];
  // Written so that NaN also switches at once. A running fade therefore has a duration above zero,
  // which WritePose and RootMotion divide by.
  if (!(durationSeconds > 0)) {
    r.state = to;
    r.time = Finite(offset, 0);
    r.fresh = true;
    r.next = -1;
    return;
  }
  r.next = to;
  r.nextTime = Finite(offset, 0);
  r.nextFresh = true;
  r.elapsed = 0;
  r.duration = durationSeconds;
}

// Advance calls this only when the layer is not fading, so transitions wait for a fade to end,
// while Play and CrossFadeInFixedTime can cut in. The first transition that passes wins.
void Animator::EvaluateTransitions(int layer, float before, float after) {
  LayerRun& r = layers_[layer];
  const AnimatorController::Layer& L = controller->Compiled()[layer];
  const State& cur = L.states[r.state];
  // "Any" transitions first, then the current state's, each in the order listed.
  for (int pass = 0; pass < 2; ++pass)
    for (const AnimatorController::Transition& t : L.transitions) {
      if (pass == 0 ? t.from != -1 : t.from != r.state) continue;
      if (t.from == -1 && t.to == r.state && !t.source->canTransitionToSelf) continue;
      if (t.source->hasExitTime && !ExitTimeReached(t, cur, before, after)) continue;
      if (!ConditionsHold(t)) continue;
      // Cleared only once the exit time and all conditions have passed, so a trigger set early
      // waits for its transition.
      for (const AnimatorController::Condition& c : t.conditions)  // a trigger fires one transition
        if (controller->parameters[c.parameter].type == ParamType::Trigger) values_[c.parameter].b = false;
      const float d = std::fmax(0.0f, Finite(t.source->duration, 0));
      // A duration that is not fixed is a fraction of the state being left: 0.25 of a 2 s state
      // fades for 0.5 s.
      StartTransition(layer, t.to, t.source->fixedDuration ? d : d * cur.length, t.source->offset);
      return;
    }
}

// Paths are resolved once and cached per clip. A child that is not found is cached as null, which
// Sample skips, so one added later goes unnoticed until OnEnable or Rebind clears the cache. The
// returned buffer is overwritten by the next call.
const std::vector<Transform*>& Animator::Targets(const AnimationClip& clip, bool rootMotion) {
  auto& refs = targetRefs_[&clip];
  if (refs.size() != clip.curves.size()) {
    refs.clear();
    for (const ClipCurve& c : clip.curves)
      refs.emplace_back(c.path.empty() ? &transform() : transform().Find(c.path));
  }
  scratch_.clear();
  for (size_t i = 0; i < refs.size(); ++i) {
    const ClipCurve& c = clip.curves[i];
    // With root motion on, the object's own position and rotation curves become movement in
    // RootMotion; writing them here too would pull the object back to the clip's coordinates.
    // Scale is still written.
    const bool root = c.path.empty() && c.property != ClipProperty::LocalScale;
    scratch_.push_back(root && rootMotion ? nullptr : refs[i].Get());
  }
  return scratch_;
}

void Animator::WritePose(bool rootMotion) {
  const auto& compiled = controller->Compiled();
  for (int li = 0; li < LayerCount(); ++li) {
    const LayerRun& r = layers_[li];
    if (r.state < 0 || r.weight <= 0) continue;
    const State& s = compiled[li].states[r.state];
    if (s.source->clip)
      s.source->clip->Sample(Targets(*s.source->clip, rootMotion), ClipTime(s, r.time), r.weight);
    if (r.next < 0) continue;
    const State& n = compiled[li].states[r.next];
    // The source is already on the transforms, so blending the destination over it makes the
    // crossfade: 0.1 s into a 0.4 s fade on a layer of weight 1 leaves 75% source and 25%
    // destination.
    const float fade = mathf::Clamp01(r.elapsed / r.duration);
    if (n.source->clip)
      n.source->clip->Sample(Targets(*n.source->clip, rootMotion), ClipTime(n, r.nextTime), fade * r.weight);
  }
}

namespace {
// Root-curve motion of one state between two normalised times, across loop wraps, in local space.
void StateDelta(const State& s, float from, float to, Vector3& dp, Quaternion& dq) {
  dp = Vector3::Zero();
  dq = Quaternion::Identity();
  const AnimationClip* clip = s.source->clip;
  if (!clip || to <= from) return;
  const float len = s.length;
  for (size_t i = 0; i < clip->curves.size(); ++i) {
    const ClipCurve& c = clip->curves[i];
    if (!c.path.empty() || c.property == ClipProperty::LocalScale) continue;
    const int idx = static_cast<int>(i);
    auto pos = [&](float t) { return clip->SampleVector(idx, t, Vector3::Zero()); };
    auto rot = [&](float t) { return clip->SampleRotation(idx, t, Quaternion::Identity()); };
    // Pieces of [from, to] that lie within one pass of the clip.
    std::vector<std::pair<float, float>> pieces;
    if (!s.loop) {
      pieces.push_back({mathf::Clamp01(from) * len, mathf::Clamp01(to) * len});
    } else {
      // Cutting at the wraps keeps a looping walk going forward: for x rising evenly from 0 to 3
      // over 1 s, 0.9 to 1.1 gives 0.3 + 0.3 = 0.6, where the plain difference would be 0.3 - 2.7
      // = -2.4.
      const float k0 = std::floor(from), k1 = std::floor(to);
      const int passes = static_cast<int>(std::fmin(k1 - k0, kMaxLoopsPerFrame));
      for (int k = 0; k <= passes; ++k)
        pieces.push_back(
            {k == 0 ? (from - k0) * len : 0.0f, (k0 + static_cast<float>(k) == k1) ? (to - k1) * len : len});
    }
    for (auto [a, b] : pieces) {
      if (c.property == ClipProperty::LocalPosition) {
        dp += pos(b) - pos(a);
      } else {
        dq = dq * (Quaternion::Inverse(rot(a)) * rot(b));
      }
    }
  }
}
}  // namespace

void Animator::RootMotion(float before, float after, float nextBefore, float nextAfter) {
  const LayerRun& r = layers_[0];
  if (r.state < 0) return;
  const auto& L = controller->Compiled()[0];
  Vector3 dp;
  Quaternion dq;
  StateDelta(L.states[r.state], before, after, dp, dq);
  if (r.next >= 0) {
    Vector3 np;
    Quaternion nq;
    StateDelta(L.states[r.next], nextBefore, nextAfter, np, nq);
    const float fade = mathf::Clamp01(r.elapsed / r.duration);
    dp = Vector3::LerpUnclamped(dp, np, fade);
    dq = Quaternion::Slerp(dq, nq, fade);
  }
  // Clips move the object along its own axes.
  deltaPosition_ = transform().Rotation() * Vector3::Scale(dp, transform().LossyScale());
  // Kept in local space, unlike the position, which is why ApplyBuiltinRootMotion multiplies it on
  // the right.
  deltaRotation_ = dq;
}

void Animator::ApplyBuiltinRootMotion() {
  transform().SetPosition(transform().Position() + deltaPosition_);
  transform().SetRotation(transform().Rotation() * deltaRotation_);
}

// A component with this interface takes the motion over even when applyRootMotion is off, and the
// built-in step is then skipped.
bool Animator::HasRootMotionHandler() const {
  for (const auto& c : gameObject().Components())
    if (dynamic_cast<IAnimatorRootMotion*>(c.get())) return true;
  return false;
}

void Animator::Advance(float deltaTime) {
  EnsureBound();
  if (!controller || layers_.empty()) return;
  const float seconds = std::fmax(0.0f, deltaTime * Finite(speed, 1));
  pendingEvents_.clear();
  deltaPosition_ = Vector3::Zero();
  deltaRotation_ = Quaternion::Identity();
  const bool handler = HasRootMotionHandler();
  const bool rootMotion = applyRootMotion || handler;

  const auto& compiled = controller->Compiled();
  // Nothing in this loop calls outside code, so the references into layers_ and the compiled
  // controller hold until it ends.
  for (int li = 0; li < LayerCount(); ++li) {
    LayerRun& r = layers_[li];
    if (r.state < 0) continue;
    const float before = r.time;
    r.time = AdvanceState(compiled[li].states[r.state], r.time, seconds, r.fresh);
    float nextBefore = 0, nextAfter = 0;
    if (r.next >= 0) {
      nextBefore = r.nextTime;
      r.nextTime = AdvanceState(compiled[li].states[r.next], r.nextTime, seconds, r.nextFresh);
      nextAfter = r.nextTime;
      r.elapsed += seconds;
    }
    // Has to run before the fade is completed below, while r.state still names the state that
    // `before` belongs to.
    if (li == 0 && rootMotion) RootMotion(before, r.time, nextBefore, nextAfter);
    if (r.next >= 0) {
      if (r.elapsed >= r.duration - 1e-5f) {  // the fade is over: the destination is now current
        r.state = r.next;
        r.time = r.nextTime;
        r.fresh = r.nextFresh;
        r.next = -1;
      }
      continue;  // one change per layer and frame
    }
    EvaluateTransitions(li, before, r.time);
  }

  WritePose(rootMotion);
  Ref<Animator> self(this);
  if (handler) {
    // Gathered first because a handler may add or remove components, which would disturb a walk
    // over the object's own list.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : gameObject().Components())
      if (dynamic_cast<IAnimatorRootMotion*>(c.get())) handlers.emplace_back(c.get());
    for (auto& h : handlers)
      if (Component* c = h.Get(); c && self) dynamic_cast<IAnimatorRootMotion*>(c)->OnAnimatorMove();
  } else if (applyRootMotion) {
    ApplyBuiltinRootMotion();
  }
  // Events last, over a copy: a receiver may play another state, disable us or destroy the object.
  std::vector<PendingEvent> events;
  events.swap(pendingEvents_);
  for (const PendingEvent& e : events) {
    if (!self || !IsActiveAndEnabled()) return;
    SendClipEvent(gameObject(), *e.event, warnedEvents_);
  }
}

}  // namespace platform

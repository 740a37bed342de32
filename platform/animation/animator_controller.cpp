/*
 * Loads an animation controller's parameters and layers from content and turns their names into
 * indices for the runtime. The Reflect functions and the default-value codec fill the public
 * vectors, then Prepare hashes every name, checks the references between parameters, states and
 * transitions, and builds the compiled layers. Problems are logged rather than fatal: a transition
 * that cannot be resolved is dropped, while a faulty state is kept with a fallback. The index
 * lookups read tables that Prepare fills, so before it has run they return -1.
 */
#include "platform/animation/animator_controller.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace platform {

// Names stand in the enumerators' order, so Trigger is 3 in both; a new enumerator needs its name
// at the same position. The static vector keeps the returned pointer valid after the call.
const std::vector<std::string>* EnumNames<AnimatorControllerParameterType>::Get() {
  static const std::vector<std::string> names = {"Float", "Int", "Bool", "Trigger"};
  return &names;
}

const std::vector<std::string>* EnumNames<AnimatorConditionMode>::Get() {
  static const std::vector<std::string> names = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
  return &names;
}

// Stores every kind of default as one float, so true becomes 1 and false 0. The parameter's type
// is not consulted here. On failure `out` keeps its earlier value.
bool FieldCodec<AnimatorDefaultValue>::Read(const nlohmann::json& j, AnimatorDefaultValue& out,
                                            ReadContext& ctx) {
  if (j.is_boolean()) {
    out.value = j.get<bool>() ? 1.0f : 0.0f;
    return true;
  }
  if (j.is_number()) {
    double d = j.get<double>();
    // The bound lies well below the largest float (about 3.4e38), so the narrowing cast cannot
    // overflow. A larger number falls through to the error below.
    if (std::isfinite(d) && std::fabs(d) < 1e30) {
      out.value = static_cast<float>(d);
      return true;
    }
  }
  ctx.Error("expected true, false or a number");
  return false;
}

void AnimatorControllerParameter::Reflect(StructBuilder<AnimatorControllerParameter>& b) {
  b.Field("name", &AnimatorControllerParameter::name)
      .Field("type", &AnimatorControllerParameter::type)
      .Field("default", &AnimatorControllerParameter::defaultValue);
}

void AnimatorState::Reflect(StructBuilder<AnimatorState>& b) {
  b.Field("name", &AnimatorState::name)
      .Field("clip", &AnimatorState::clip)
      .Field("speed", &AnimatorState::speed)
      .Field("loop", &AnimatorState::loop)
      .Field("length", &AnimatorState::length)
      .Field("speedParameter", &AnimatorState::speedParameter)
      .Field("tag", &AnimatorState::tag);
}

void AnimatorCondition::Reflect(StructBuilder<AnimatorCondition>& b) {
  b.Field("parameter", &AnimatorCondition::parameter)
      .Field("mode", &AnimatorCondition::mode)
      .Field("threshold", &AnimatorCondition::threshold);
}

void AnimatorTransition::Reflect(StructBuilder<AnimatorTransition>& b) {
  b.Field("from", &AnimatorTransition::from)
      .Field("to", &AnimatorTransition::to)
      .Field("conditions", &AnimatorTransition::conditions)
      .Field("hasExitTime", &AnimatorTransition::hasExitTime)
      .Field("exitTime", &AnimatorTransition::exitTime)
      .Field("duration", &AnimatorTransition::duration)
      .Field("fixedDuration", &AnimatorTransition::fixedDuration)
      .Field("offset", &AnimatorTransition::offset)
      .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

void AnimatorLayer::Reflect(StructBuilder<AnimatorLayer>& b) {
  b.Field("name", &AnimatorLayer::name)
      .Field("defaultState", &AnimatorLayer::defaultState)
      .Field("weight", &AnimatorLayer::weight)
      .Field("states", &AnimatorLayer::states)
      .Field("transitions", &AnimatorLayer::transitions);
}

// Only the authored vectors are registered; the compiled tables are derived from them by Prepare.
void AnimatorController::Reflect(TypeBuilder<AnimatorController>& t) {
  t.Field("parameters", &AnimatorController::parameters).Field("layers", &AnimatorController::layers);
}

int AnimatorHash(std::string_view name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (char c : name) {
    // The cast to unsigned keeps bytes from 0x80 up from being sign-extended where char is signed,
    // which would change the upper bits of the hash.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  // Ids may be negative: "a" hashes to 0xE40C292C, which is -468965076 as an int. A negative id is
  // therefore not an error value, unlike a negative index.
  return static_cast<int>(h);
}

int AnimatorController::ParameterIndex(int nameHash) const {
  for (size_t i = 0; i < parameterHashes_.size(); ++i)
    if (parameterHashes_[i] == nameHash) return static_cast<int>(i);
  return -1;
}

// Accepts the hash of the plain name or of "Layer.State", and the first match in state order wins.
// A layer out of range gives -1.
int AnimatorController::StateIndex(int layer, int nameHash) const {
  if (layer < 0 || layer >= static_cast<int>(compiled_.size())) return -1;
  const auto& states = compiled_[layer].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].nameHash == nameHash || states[i].fullPathHash == nameHash) return static_cast<int>(i);
  return -1;
}

namespace {
// Tells whether a condition mode can test a parameter type. Equality is for Int only, so a Float
// parameter can be compared only with Greater or Less.
bool Fits(AnimatorConditionMode mode, AnimatorControllerParameterType type) {
  using M = AnimatorConditionMode;
  using T = AnimatorControllerParameterType;
  switch (mode) {
    case M::If:
    case M::IfNot:
      return type == T::Bool || type == T::Trigger;
    case M::Greater:
    case M::Less:
      return type == T::Float || type == T::Int;
    case M::Equals:
    case M::NotEqual:
      return type == T::Int;
  }
  return false;
}
}  // namespace

// Works once: later edits to the parameters or layers are not picked up. The compiled entries also
// point into those vectors, so resizing or replacing them afterwards would leave dangling
// pointers.
void AnimatorController::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  const std::string where = "AnimatorController '" + Path() + "'";

  parameterHashes_.clear();
  for (size_t i = 0; i < parameters.size(); ++i) {
    int h = AnimatorHash(parameters[i].name);
    if (ParameterIndex(h) >= 0)
      Log::Error(where + ", parameters: '" + parameters[i].name + "' is listed twice");
    // A slot is pushed even for a duplicate, so positions stay equal to those in `parameters`. For
    // Open, Speed, Open the table is hash(Open), hash(Speed), 0, and Open resolves to index 0.
    parameterHashes_.push_back(ParameterIndex(h) >= 0 ? 0 : h);  // a duplicate is never found by name
  }

  compiled_.clear();
  for (const AnimatorLayer& layer : layers) {
    Layer out;
    const std::string at = where + ", layer '" + layer.name + "'";
    for (const AnimatorState& s : layer.states) {
      State st{};
      st.nameHash = AnimatorHash(s.name);
      st.fullPathHash = AnimatorHash(layer.name + "." + s.name);
      st.tagHash = AnimatorHash(s.tag);
      st.source = &s;
      // A repeated name is logged but the state is still added, keeping indices in step with the
      // authored list. Lookups by name then reach the first one.
      for (const State& other : out.states)
        if (other.nameHash == st.nameHash) Log::Error(at + ": state '" + s.name + "' is listed twice");
      st.speedParameter = -1;
      if (!s.speedParameter.empty()) {
        int p = ParameterIndex(AnimatorHash(s.speedParameter));
        if (p < 0 || parameters[p].type != AnimatorControllerParameterType::Float) {
          Log::Error(at + ", state '" + s.name + "', field 'speedParameter': no Float parameter '" +
                     s.speedParameter + "'");
        } else {
          st.speedParameter = p;
        }
      }
      if (s.clip) {
        s.clip->Prepare();
        st.length = s.clip->Length();
      } else {
        // The authored length counts only without a clip; zero, negative or non-finite values
        // become 1 second, so a clipless state always has a positive length.
        st.length = std::isfinite(s.length) && s.length > 0 ? s.length : 1.0f;
      }
      st.loop = s.loop || (s.clip && s.clip->loop);
      out.states.push_back(st);
    }
    // The first state is the fallback, and it stays in place when the name below is unknown. A
    // layer without states keeps -1.
    if (!out.states.empty()) out.defaultState = 0;
    // Matches plain state names only, so "Layer.State" does not work in defaultState or in a
    // transition, though StateIndex accepts it.
    auto stateOf = [&](const std::string& name) {
      int h = AnimatorHash(name);
      for (size_t i = 0; i < out.states.size(); ++i)
        if (out.states[i].nameHash == h) return static_cast<int>(i);
      return -1;
    };
    if (!layer.defaultState.empty()) {
      int d = stateOf(layer.defaultState);
      if (d < 0) {
        Log::Error(at + ", field 'defaultState': no state '" + layer.defaultState + "'");
      } else {
        out.defaultState = d;
      }
    }
    if (layer.states.empty()) Log::Error(at + ": the layer has no states");

    for (size_t ti = 0; ti < layer.transitions.size(); ++ti) {
      const AnimatorTransition& t = layer.transitions[ti];
      const std::string tw = at + ", transition " + std::to_string(ti) + " (" + t.from + " -> " + t.to + ")";
      Transition c{};
      c.source = &t;
      // -1 means both "any state" and "not found" here, so the check below looks at the name
      // again. "Any" is tested first and thus never refers to a state of that name.
      c.from = t.from == "Any" ? -1 : stateOf(t.from);
      c.to = stateOf(t.to);
      if (t.from != "Any" && c.from < 0) {
        Log::Error(tw + ", field 'from': no state '" + t.from + "'; the transition is left out");
        continue;
      }
      if (c.to < 0) {
        Log::Error(tw + ", field 'to': no state '" + t.to + "'; the transition is left out");
        continue;
      }
      bool ok = true;
      for (const AnimatorCondition& cond : t.conditions) {
        int p = ParameterIndex(AnimatorHash(cond.parameter));
        if (p < 0) {
          Log::Error(tw + ", conditions: no parameter '" + cond.parameter + "'; the transition is left out");
          ok = false;
          break;
        }
        // The threshold must be finite even for If and IfNot.
        if (!Fits(cond.mode, parameters[p].type) || !std::isfinite(cond.threshold)) {
          Log::Error(tw + ", conditions: '" + cond.parameter +
                     "' cannot be tested that way; the transition is left out");
          ok = false;
          break;
        }
        c.conditions.push_back({p, cond.mode, cond.threshold});
      }
      // One bad condition drops the whole transition; keeping the rest would let it fire under
      // looser terms than authored. The flag is needed because `break` leaves only the condition
      // loop.
      if (!ok) continue;
      if (!t.hasExitTime && t.conditions.empty()) {
        Log::Error(tw + ": needs conditions or an exit time; the transition is left out");
        continue;
      }
      // Dropped transitions leave no gap, so these indices can differ from the authored ones;
      // `source` leads back to the authored entry.
      out.transitions.push_back(std::move(c));
    }
    // Added even when the layer has no states, so compiled layer indices match those in `layers`.
    compiled_.push_back(std::move(out));
  }
}

}  // namespace platform

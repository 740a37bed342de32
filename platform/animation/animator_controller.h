#pragma once
// An animation controller (content asset): parameters, and per layer a state machine of clip states and
// transitions. Shared by every Animator that uses it; each Animator keeps its own parameter values and time.
//
//   {"type": "AnimatorController",
//    "parameters": [{"name": "Open", "type": "Trigger"}, {"name": "Speed", "type": "Float", "default": 1}],
//    "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "Animations/Idle", "loop": true}, ...],
//                "transitions": [{"from": "Any", "to": "Opening", "duration": 0.1,
//                                 "conditions": [{"parameter": "Open", "mode": "If"}]},
//                                {"from": "Opening", "to": "Open", "hasExitTime": true, "exitTime": 1}]}]}
#include <cstdint>
#include <string>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/core/asset.h"
#include "platform/core/type_registry.h"

namespace platform {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
template <>
struct EnumNames<AnimatorControllerParameterType> {
  static const std::vector<std::string>* Get();
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
template <>
struct EnumNames<AnimatorConditionMode> {
  static const std::vector<std::string>* Get();
};

// A parameter's starting value: true/false or a number in content.
struct AnimatorDefaultValue {
  float value = 0;
};
template <>
struct FieldCodec<AnimatorDefaultValue> {
  static bool Read(const nlohmann::json& j, AnimatorDefaultValue& out, ReadContext& ctx);
  static void Remap(AnimatorDefaultValue&, const RemapContext&) {}
};

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  AnimatorDefaultValue defaultValue;
  static void Reflect(StructBuilder<AnimatorControllerParameter>& b);
};

struct AnimatorState {
  std::string name;
  AnimationClip* clip = nullptr;
  float speed = 1;
  bool loop = false;           // loops when this or its clip says so
  float length = 1;            // seconds, for a state without a clip
  std::string speedParameter;  // a Float parameter multiplying the speed, if set
  std::string tag;
  static void Reflect(StructBuilder<AnimatorState>& b);
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
  static void Reflect(StructBuilder<AnimatorCondition>& b);
};

struct AnimatorTransition {
  std::string from;  // a state name, or "Any"
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;      // normalised time of the source state
  float duration = 0.25f;  // cross-fade; seconds, or source-state lengths without fixedDuration
  bool fixedDuration = true;
  float offset = 0;                 // normalised start time in the destination
  bool canTransitionToSelf = true;  // for "Any" transitions
  static void Reflect(StructBuilder<AnimatorTransition>& b);
};

struct AnimatorLayer {
  std::string name = "Base Layer";
  std::string defaultState;  // "" = the first state
  float weight = 1;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  static void Reflect(StructBuilder<AnimatorLayer>& b);
};

class AnimatorController : public Asset {
 public:
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorLayer> layers;

  static void Reflect(TypeBuilder<AnimatorController>& t);
  void OnLoaded() override { Prepare(); }

  // Resolved once from the names: what the Animator runs on.
  struct Condition {
    int parameter;
    AnimatorConditionMode mode;
    float threshold;
  };
  struct Transition {
    int from;  // -1 = any state
    int to;
    std::vector<Condition> conditions;
    const AnimatorTransition* source;
  };
  struct State {
    int nameHash, fullPathHash, tagHash;
    int speedParameter;  // -1 = none
    float length;
    bool loop;
    const AnimatorState* source;
  };
  struct Layer {
    int defaultState = -1;  // -1 = the layer has no states
    std::vector<State> states;
    std::vector<Transition> transitions;
  };
  // Validates names (logging each problem with the asset path and where it is; a transition that cannot be
  // evaluated is dropped) and computes the ids. Idempotent.
  void Prepare();
  const std::vector<Layer>& Compiled() const { return compiled_; }
  // Index of the parameter with this name hash, or -1.
  int ParameterIndex(int nameHash) const;
  int StateIndex(int layer, int nameHash) const;

 private:
  bool prepared_ = false;
  std::vector<Layer> compiled_;
  std::vector<int> parameterHashes_;
};

// Animator::StringToHash: the id of a parameter or state name.
int AnimatorHash(std::string_view name);

}  // namespace platform

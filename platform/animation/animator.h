#pragma once
// Runs an animation controller on its object: parameter values, the current state of each layer, cross-fades,
// clip events and root motion. The animation system advances it once per frame, after navigation and before
// the late frame step. Disabling freezes it; enabling again restarts it from the entry states (with default
// parameters) unless keepAnimatorStateOnDisable is set.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/animation/animator_state_info.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/quaternion.h"

namespace platform {

class AnimationSystem;

enum class AnimatorUpdateMode { Normal, UnscaledTime };
template <>
struct EnumNames<AnimatorUpdateMode> {
  static const std::vector<std::string>* Get();
};

class Animator : public Component {
 public:
  AnimatorController* controller = nullptr;
  float speed = 1;
  bool applyRootMotion = false;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  bool keepAnimatorStateOnDisable = false;

  static int StringToHash(std::string_view name) { return AnimatorHash(name); }

  static void Reflect(TypeBuilder<Animator>& t);
  ~Animator() override;
  void OnEnable() override;
  void OnDisable() override;

  // Parameters by name or by StringToHash id. Unknown names and wrong types are logged and ignored.
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value, name); }
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name), name); }
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name), name); }
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name), name); }
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name), name); }
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name), name); }
  void SetBool(int id, bool value, std::string_view name = {});
  void SetFloat(int id, float value, std::string_view name = {});
  void SetInteger(int id, int value, std::string_view name = {});
  void SetTrigger(int id, std::string_view name = {});
  void ResetTrigger(int id, std::string_view name = {});
  bool GetBool(int id, std::string_view name = {}) const;  // also reads a trigger: set and not yet consumed
  float GetFloat(int id, std::string_view name = {}) const;
  int GetInteger(int id, std::string_view name = {}) const;
  bool HasParameter(int id) const;

  int LayerCount() const;
  int GetLayerIndex(std::string_view layerName) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  // Jumps to a state (layer -1: the first layer that has it) at a normalised time.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
  // Cross-fades into a state over `seconds`.
  void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1);

  // Root motion of the last evaluation, in world space.
  Vector3 DeltaPosition() const { return deltaPosition_; }
  Quaternion DeltaRotation() const { return deltaRotation_; }
  void ApplyBuiltinRootMotion();
  // Puts the controller back to its entry states with default parameters (also after changing controller).
  void Rebind();

  // Called by the animation system.
  void Advance(float deltaTime);

 private:
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct LayerRun {
    int state = -1;
    float time = 0;     // normalised
    bool fresh = true;  // entered this frame: events at its start time still fire
    int next = -1;
    float nextTime = 0;
    bool nextFresh = true;
    float elapsed = 0, duration = 0;  // of the cross-fade, seconds
    float weight = 1;
  };
  struct PendingEvent {
    const ClipEvent* event;
  };

  // Index of the parameter `id` of that type, or -1 (logged once per id).
  int Param(int id, std::string_view name, AnimatorControllerParameterType type, bool forWriting) const;
  void EnsureBound();
  float StateSpeed(const AnimatorController::State& s) const;
  AnimatorStateInfo StateInfo(int layer, int state, float normalizedTime) const;
  // Moves normalised time by `delta` seconds; collects the clip events passed.
  float AdvanceState(const AnimatorController::State& s, float time, float seconds, bool& fresh);
  void CollectEvents(const AnimatorController::State& s, float from, float to, bool includeStart);
  void EvaluateTransitions(int layer, float before, float after);
  bool ConditionsHold(const AnimatorController::Transition& t) const;
  bool ExitTimeReached(const AnimatorController::Transition& t, const AnimatorController::State& s,
                       float before, float after) const;
  void StartTransition(int layer, int to, float durationSeconds, float offset);
  float ClipTime(const AnimatorController::State& s, float normalized) const;
  // Transforms the clip's curves drive (null for root curves while root motion is on).
  const std::vector<Transform*>& Targets(const AnimationClip& clip, bool rootMotion);
  void WritePose(bool rootMotion);
  void RootMotion(float before, float after, float nextBefore, float nextAfter);
  bool HasRootMotionHandler() const;

  AnimationSystem* system_ = nullptr;
  AnimatorController* bound_ = nullptr;
  std::vector<Value> values_;
  std::vector<LayerRun> layers_;
  std::map<const AnimationClip*, std::vector<Ref<Transform>>> targetRefs_;
  std::vector<Transform*> scratch_;
  mutable std::set<int> warnedParams_;
  std::vector<PendingEvent> pendingEvents_;
  std::set<std::string> warnedEvents_;
  Vector3 deltaPosition_;
  Quaternion deltaRotation_;
};

}  // namespace platform

#pragma once
// Base of all behaviour attached to a game object.
//
// Hook contract (the engine's frame, in order):
//   1. input is read;
//   2. Start() of components made live since the last frame;
//   3. each physics step due: FixedUpdate() hooks, one simulated step, then trigger / contact callbacks
//      (Time::DeltaTime() reads the fixed step inside them);
//   4. Start() of components made live during 3; Update() hooks; UI clicks;
//   5. tweens and delayed calls;   6. routines, navigation agents, animation controllers;
//   7. LateUpdate() hooks, then the camera brain;   8. render, deferred destructions, a requested scene load.
// Awake() and OnEnable() run synchronously inside the call that makes the component live (AddComponent,
// Instantiate, SetActive(true), a scene load); Awake() waits while the object is inactive in the hierarchy.
// OnDisable() runs synchronously on deactivation or SetEnabled(false). Start() runs once, only while enabled,
// before the first FixedUpdate() or Update(). A component made live during a phase gets that phase's hook
// from the next frame on. Within a phase, objects run depth first in hierarchy order and components in the
// order they were added. Destroy() is deferred to the end of the frame; OnDestroy() runs only for components
// that were awake. Hooks may create, activate and destroy objects freely.
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Hooks a component type overrides; the engine calls a frame hook, and the physics layer gathers contacts,
// only for components that have one.
enum ComponentHooks : uint32_t {
  kHookFixedUpdate = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kHookTrigger = 1u << 3,    // any of OnTriggerEnter / Stay / Exit
  kHookCollision = 1u << 4,  // any of OnCollisionEnter / Stay / Exit
  kHookAll = 0xffffffffu,
};

template <class T>
constexpr uint32_t OverriddenHooks();

// Aligned to a cache line so that the flags a frame phase tests share the line of the vtable pointer.
class alignas(64) Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Registered type name (empty for unregistered code-only components).
  std::string_view TypeName() const;

  // Called by the engine's subsystems; game code overrides, never calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnApplicationPause(bool) {}
  // Copies run-time state that is not a registered field; called after registered fields are copied.
  virtual void CopyFrom(const Component&) {}

  // Engine-side state, readable by subsystems.
  uint32_t Hooks() const { return hooks_; }
  bool HasHook(uint32_t hook) const { return (hooks_ & hook) != 0; }
  // Set by the factories that know the concrete type; a component made elsewhere counts as having all.
  void SetHooks(uint32_t hooks) { hooks_ = hooks; }
  bool IsAwake() const { return awake_; }
  bool HasStarted() const { return started_; }
  bool IsEnabledState() const { return enabledState_; }

 private:
  friend class Engine;
  friend class GameObject;
  // The flags a frame phase tests come first: they land beside the base's last member, in the first cache
  // line, which the hook call reads anyway.
  bool runnable_ = false;      // enabledState_ && started_ && !destroyed_: the one test of a frame phase
  bool enabledState_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool destroyed_ = false;  // destruction hooks done; memory may still be held until the pass ends
  bool enabled_ = true;
  bool awake_ = false;
  bool startQueued_ = false;
  GameObject* gameObject_ = nullptr;
  uint64_t liveSerial_ = 0;
  uint32_t hooks_ = kHookAll;
  // Called after every change of the three flags runnable_ sums up.
  void SyncRunnable() { runnable_ = enabledState_ && started_ && !destroyed_; }
};

namespace detail {
template <class P>
struct MemberOwner {};
template <class R, class C, class... A>
struct MemberOwner<R (C::*)(A...)> {
  using type = C;
};
// True only when T's hook is provably Component's own empty one; an overload set, a hook hidden by access
// or anything unexpected counts as overridden.
template <class P>
constexpr bool InheritedFromComponent() {
  if constexpr (requires { typename MemberOwner<P>::type; })
    return std::is_same_v<typename MemberOwner<P>::type, Component>;
  else
    return false;
}
}  // namespace detail

template <class T>
constexpr uint32_t OverriddenHooks() {
  uint32_t hooks = 0;
  auto add = [&hooks](bool inherited, uint32_t bit) {
    if (!inherited) hooks |= bit;
  };
  if constexpr (requires { &T::FixedUpdate; })
    add(detail::InheritedFromComponent<decltype(&T::FixedUpdate)>(), kHookFixedUpdate);
  else
    hooks |= kHookFixedUpdate;
  if constexpr (requires { &T::Update; })
    add(detail::InheritedFromComponent<decltype(&T::Update)>(), kHookUpdate);
  else
    hooks |= kHookUpdate;
  if constexpr (requires { &T::LateUpdate; })
    add(detail::InheritedFromComponent<decltype(&T::LateUpdate)>(), kHookLateUpdate);
  else
    hooks |= kHookLateUpdate;
  bool trigger = true, collision = true;
  if constexpr (requires {
                  &T::OnTriggerEnter;
                  &T::OnTriggerStay;
                  &T::OnTriggerExit;
                })
    trigger = !(detail::InheritedFromComponent<decltype(&T::OnTriggerEnter)>() &&
                detail::InheritedFromComponent<decltype(&T::OnTriggerStay)>() &&
                detail::InheritedFromComponent<decltype(&T::OnTriggerExit)>());
  if constexpr (requires {
                  &T::OnCollisionEnter;
                  &T::OnCollisionStay;
                  &T::OnCollisionExit;
                })
    collision = !(detail::InheritedFromComponent<decltype(&T::OnCollisionEnter)>() &&
                  detail::InheritedFromComponent<decltype(&T::OnCollisionStay)>() &&
                  detail::InheritedFromComponent<decltype(&T::OnCollisionExit)>());
  if (trigger) hooks |= kHookTrigger;
  if (collision) hooks |= kHookCollision;
  return hooks;
}

}  // namespace platform

#include "platform/core/game_object.h"

namespace platform {
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
}  // namespace platform

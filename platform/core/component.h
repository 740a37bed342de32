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
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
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
  bool IsAwake() const { return awake_; }
  bool HasStarted() const { return started_; }
  bool IsEnabledState() const { return enabledState_; }

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool enabledState_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;  // destruction hooks done; memory may still be held until the pass ends
  uint64_t liveSerial_ = 0;
};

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

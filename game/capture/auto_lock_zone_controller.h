#pragma once
// Sits on the player and aims the throw. Its trigger zone collects the auto-lock markers that enter it (in
// order of entry); every frame it drops markers that are gone, disabled or switched off, then picks among
// the markers inside the cone (half-angle `angle` about rotatable's forward, apex at raycastPoint) that a
// ray of at most angleLength reaches first (against layerMask, trigger zones included) the one that is at
// least as near as the earlier pick both in angle and in distance: when the two measures disagree, the one
// met first in list order keeps the lock. The capture manager throws at the current target's push point.
// A target that leaves the zone or is switched off (its owner captured or dead) stops being the target at
// once. layerMask must leave out the capture and lock-zone triggers, or the rays stop on them.
//
// The reticle is shown while something is held and a target exists; it sits on the target plus the
// marker's offset, faces the camera plane, and pulses once per newly acquired target when it arrives.
//
// Trace: "AutoLockTarget" with "target" (the marker's object name, or "none") whenever the target changes.
#include <vector>

#include "game/capture/i_auto_lock.h"
#include "game/capture/i_auto_lock_zone.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/tween/tween_handle.h"

namespace platform {
class Camera;
class Collider;
class GameObject;
}  // namespace platform

namespace game::capture {

class CaptureManager;
class ColliderListener;

class AutoLockZoneController : public platform::Component, public IAutoLockZone {
 public:
  // Level data.
  platform::Ref<CaptureManager> captureManager;
  int layerMask = 0;
  platform::Ref<platform::GameObject> autoLockTargetVisual;
  platform::Ref<platform::Transform> raycastPoint;
  platform::Ref<platform::Transform> rotatable;
  float angle = 45;       // degrees, half-angle of the cone
  float angleLength = 5;  // length of the line-of-sight ray
  bool smoothTargetPositionUpdate = false;
  float visualTargetPositionUpdateSpeed = 30;  // units per second
  float targetVisualScaleDuration = 0.2f;      // seconds, each half of the pulse
  platform::Vector3 targetVisualAnimScale{1, 1, 1};
  bool enableDebug = false;  // editor drawing only
  platform::Color autoLockZoneColor{1, 0, 0, 1};
  platform::Ref<ColliderListener> autoLockZoneTrigger;
  // Read-only: the push points' objects of the listed markers.
  std::vector<platform::Ref<platform::GameObject>> pushPointObjects;

  static void Reflect(platform::TypeBuilder<AutoLockZoneController>& t);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // IAutoLockZone
  bool IsAutoLockTargetExist() const override { return _currentLock.Get() != nullptr; }
  platform::Vector3 AutoLockTargetPosition() const override;

  IAutoLock* CurrentLock() const { return _currentLock.Get(); }
  std::vector<IAutoLock*> TargetsInZone() const;
  // Collection, as the trigger relay calls it.
  void HandleEnter(platform::Collider& other);
  void HandleExit(platform::Collider& other);

 private:
  void CleanUp();
  void Select();
  bool IsVisible(IAutoLock& marker, platform::Vector3 to) const;
  void SetCurrent(IAutoLock* marker);
  void UpdateVisual();
  bool IsListed(const IAutoLock& marker) const;
  void RemovePushPointObject(const platform::GameObject* object);

  std::vector<platform::Ref<IAutoLock>> _targetsIsZone;
  platform::Ref<IAutoLock> _currentLock;
  platform::Vector3 _defaultTargetVisualScale{1, 1, 1};
  platform::TweenHandle _scaleSequence;
  bool _isAutoLockComplete = false;
  platform::Ref<platform::Camera> _mainCameraRef;

  platform::Ref<ColliderListener> _subscribedTrigger;
  int _enterSubscription = 0;
  int _exitSubscription = 0;
};

}  // namespace game::capture

#pragma once
// The trigger zone in front of the player. It grows out when the player starts moving and shrinks away when
// the player stops; while out it keeps the capturable objects whose colliders are inside, in order of entry,
// and tells the capture manager when one enters or leaves. It shows the capture progress on its visual
// through the material float "_Progress" and spins the visual while the player is alive.
//
// Membership runs on the physics step's trigger callbacks: on every step a collider is inside (its entering
// step and each stay after it) its own object's capturable is admitted if it is not listed yet and
// IsCanCapture (a refused one is asked again next step); on exit a listed one is removed. Capturables on a
// parent object are not found: such objects carry a CaptureListener next to the collider. The callbacks are
// taken from the trigger collider's object: from this component when it sits there, otherwise through a
// ColliderListener on that object (added when missing).
//
// States: retracted (collider off, scale 0, list empty) -> growing / out (OnMoveStart; collider on at once)
// -> shrinking (OnMoveEnd or DeactivateZone(); collider off and list emptied at once, no exit events).
// Dead: after the player's death the visual stops spinning until the game manager reports the revival.
// The initial scale is whatever the level data gives; nothing shrinks the zone before the first stop.
#include <functional>
#include <memory>
#include <vector>

#include "game/capture/i_capturable.h"
#include "game/player/i_capture_zone.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"
#include "platform/tween/tween_handle.h"

namespace platform {
class Collider;
class Material;
class ParticleSystem;
}  // namespace platform

namespace game::player {
class PlayerController;
}

namespace game::capture {

class ColliderListener;

class CaptureZoneController : public platform::Component, public game::player::ICaptureZone {
 public:
  static constexpr const char* kProgressProperty = "_Progress";

  platform::Event<ICapturable&> OnTargetEnteredInCaptureZone;
  platform::Event<ICapturable&> OnTargetExitFromCaptureZone;

  // Level data.
  float instanceCaptureProgressUpdateDuration = 0.3f;  // seconds of the progress flash of an instant capture
  float visualRotateSpeed = 5;                         // degrees per second about the visual's z axis
  platform::Ref<platform::ParticleSystem> activationVfx;  // played when the zone has fully grown
  float activationDuration = 0.5f;                        // seconds to grow
  float deactivateDuration = 0.5f;                        // seconds to shrink
  platform::Ref<game::player::PlayerController> playerController;
  platform::Ref<platform::GameObject> captureZone;        // scaled; its first renderer shows the progress
  platform::Ref<platform::Transform> visual;              // spins
  platform::Ref<platform::Collider> captureZoneCollider;  // the trigger
  float captureZoneMaxScale = 1;                          // uniform scale when fully grown
  platform::Material* progressMaterial = nullptr;

  static void Reflect(platform::TypeBuilder<CaptureZoneController>& t);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerStay(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
  void OnDestroy() override;

  // Sets "_Progress" of the zone's own material copy.
  void UpdateCaptureVisualProgress(float value);
  // Flashes "_Progress" from its value to 1 over instanceCaptureProgressUpdateDuration, then back to 0.
  void InstantUpdateCaptureVisualProgress();
  // Empties the list (no exit events), disables the trigger and shrinks the zone to 0.
  void DeactivateZone() override;
  // Enables the trigger and grows the zone; the activation effect plays once fully grown.
  void ActivateZone();
  // Kills the running grow or shrink and tweens the uniform scale of captureZone (default easing).
  void ScalingCaptureZone(float scale, float duration, std::function<void()> onStart,
                          std::function<void()> onEnd);
  void DisableLogic();
  void EnableLogic();
  void OnPlayerRevived();

  // Capturables inside the zone, in order of entry (destroyed ones read as none).
  const std::vector<platform::Ref<ICapturable>>& ObjectsInCaptureZone() const {
    return _objectsInCaptureZone;
  }
  bool IsActive() const { return _isActive; }
  // The zone's own material copy; null until created.
  platform::Material* ProgressMaterialInstance() const { return _progressMaterialInstance.get(); }

 private:
  void HandleStay(platform::Collider& other);
  void HandleExit(platform::Collider& other);
  bool ReceivesOwnCallbacks() const;

  std::vector<platform::Ref<ICapturable>> _objectsInCaptureZone;
  bool _isActive = true;
  platform::TweenHandle _scalerTween;
  std::shared_ptr<platform::Material> _progressMaterialInstance;
  platform::TweenHandle _tween;

  // Subscriptions, kept so they come off the same objects they went on.
  platform::Ref<game::player::PlayerController> _subscribedPlayer;
  platform::Ref<ColliderListener> _relay;
  bool _subscribedRevive = false;
};

}  // namespace game::capture

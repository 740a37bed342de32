#pragma once
// A fixed gun with its own vision fan. While it sees nothing the head sweeps through patrollingAngles
// (local Euler angles, in order, wrapping to the first; one angle: it turns there and stays; none: it
// stays). When the fan touches the player the head turns toward them and each "TurretShoot" animation
// event fires a projectile at the player's projectileTarget. Out of sight, the head keeps following the
// player for chaseTimeAfterTargetLost seconds (grace), then turns home (its facing before the first frame)
// and sweeps again; seen again during grace, it goes on shooting without turning home. The player's death
// sends the head home at once. A hard hit, an explosion or a snatch kills the turret for good: it drops,
// its fan goes dark and it no longer listens to the player.
//
// Trace: "TurretShot" with "turret" and "target" per projectile; "TurretDead" with "turret".
#include <string>
#include <vector>

#include "game/capture/snatch_object_base.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/tween/tween_handle.h"

namespace platform {
class Animator;
struct Collision;
}  // namespace platform

namespace game::player {
class AnimatorEventListener;
class PlayerController;
}  // namespace game::player

namespace game::capture {
class ColliderListener;
}

namespace game::enemies {

class LocatePlayerController;
class TurretProjectile;

class TurretController : public game::capture::SnatchObjectBase {
 public:
  static constexpr const char* kShootEvent = "TurretShoot";
  static constexpr const char* kIdle = "Idle";
  static constexpr const char* kShoot = "Shoot";
  static constexpr const char* kShootAnimationSpeed = "ShootAnimationSpeed";

  // Level data.
  platform::EventList<> onShoot;
  platform::EventList<> onDead;
  platform::Ref<platform::Transform> projectileSpawnPoint;
  std::string projectilePrefab;  // template path; its root carries a TurretProjectile
  platform::Ref<game::player::AnimatorEventListener> animatorEventListener;
  float projectileSpeed = 50;  // units per second
  float shootAnimationSpeed = 1;
  platform::Ref<platform::Transform> rotatable;  // the head
  platform::Ref<game::capture::ColliderListener> colliderListener;
  platform::Ref<platform::Animator> turretAnimator;
  platform::Ref<LocatePlayerController> locatePlayerController;
  float rotateSpeed = 40;  // degrees per second
  float minImpulseForceToDie = 1;
  platform::Color playerFoundColor{1, 0, 0, 1};
  platform::Color playerLostColor{1, 1, 1, 1};
  std::vector<platform::Vector3> patrollingAngles;
  float patrollingTime = 1;               // seconds before each sweep turn and before turning home
  float chaseTimeAfterTargetLost = 0.5f;  // seconds

  static void Reflect(platform::TypeBuilder<TurretController>& t);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnDestroy() override;

  // Kills the turret. Repeated calls repeat the drop and raise onDead again.
  void KillTurret();
  // The snatch capture, then KillTurret().
  void Capture() override;

  bool IsTurretDie() const { return _isTurretDie; }
  bool IsTargetCaptured() const { return _isTargetCaptured; }
  bool IsTargetLost() const { return _isTargetLost; }
  game::player::PlayerController* Target() const { return _targetToKill.Get(); }
  int CurrentPatrollingAngleIndex() const { return _currentPatrollingAngleIndex; }

 private:
  void HandleAnimationEvent(const std::string& key);
  void HandleCollision(const platform::Collision& collision);
  void HandleVision(const std::vector<platform::Transform*>& hits);
  void HandleTargetDead();
  void SweepStep();
  void StartGrace();
  void EndGrace();
  void StartHoming(float delay);
  void Shoot();
  void SubscribeTargetDeath(game::player::PlayerController& player);
  void UnsubscribeTargetDeath();
  void Unsubscribe();
  void ColorFan(platform::Color color);

  bool _isTurretDie = false;
  bool _isNeedToLookAtLookPosition = false;
  bool _isTargetLost = false;
  bool _isTargetCaptured = false;
  platform::Ref<game::player::PlayerController> _targetToKill;
  platform::Vector3 _startRotation;
  platform::Vector3 _lookPosition;
  platform::TweenHandle _currentActionTween;
  platform::TweenHandle _graceSequence;
  int _currentPatrollingAngleIndex = 0;

  // Subscriptions, kept so they come off the objects they went on.
  platform::Ref<game::player::AnimatorEventListener> _subscribedAnimator;
  platform::Ref<game::capture::ColliderListener> _subscribedCollider;
  platform::Ref<LocatePlayerController> _subscribedVision;
  platform::Ref<game::player::PlayerController> _subscribedTarget;
  int _animatorSubscription = 0;
  int _colliderSubscription = 0;
  int _visionSubscription = 0;
  int _targetDeathSubscription = 0;
};

}  // namespace game::enemies

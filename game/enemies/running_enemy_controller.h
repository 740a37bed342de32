#pragma once
// The hunting behaviour every moving enemy has. It watches its vision fan; when a ray touches the player it
// raises the alert, chases the player over the navigation mesh and, close enough, starts the jump attack that
// its animation drives: the clip's events end the turn ("OnJumpRotateEnd"), land the jump ("OnJumpAttackEnd":
// kill check) and end the attack ("OnAttackEnd"). Losing sight sends it to the last known position, where it
// thinks for a while before walking home and turning back to its starting facing.
//
//   idle -> chasing (seen) -> attacking (within minDistanceToAttack) -> chasing / searching (out of sight)
//   searching -> thinking (arrived) -> returning (timer end) -> turning back -> idle
//   any -> captured (Capture) / dead (KillEnemy); stopped (Disable) until Enable
//
// A missing player (killed, or a god-mode survivor the attack let go) is a lost player. Every destination
// goes through ChangeAgentDestination. Dead or captured enemies ignore the player's death. Abstract: the
// patrolling enemy is the concrete one.
#include <memory>
#include <string>
#include <vector>

#include "game/enemies/enemy_controller.h"
#include "platform/math/animation_curve.h"
#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/tween/tween_handle.h"
#include "toolkit/timing/timer.h"

namespace platform {
class NavMeshAgent;
class ParticleSystem;
class Transform;
}  // namespace platform

namespace game::enemies {

class EnemyAnimatorEventListener;
class LocatePlayerController;

class RunningEnemyController : public EnemyController {
 public:
  // Captured enemies move to this physics layer.
  static constexpr int kCapturedLayer = 12;
  static constexpr float kArrivalDistance = 0.1f;
  static constexpr int kMaxAttackColliders = 30;
  static constexpr float kKillRagdollForce = 300;

  // Animation parameter and clip event names of the enemy's controller asset.
  static constexpr const char* kIsRunning = "IsRunning";
  static constexpr const char* kIsAttacking = "IsAttacking";
  static constexpr const char* kSpeed = "Speed";
  static constexpr const char* kIdleType = "IdleType";
  static constexpr const char* kTurn = "Turn";
  static constexpr const char* kTurnDir = "TurnDir";
  static constexpr const char* kTurnTime = "TurnTime";
  static constexpr const char* kOnJumpRotateEnd = "OnJumpRotateEnd";
  static constexpr const char* kOnJumpAttackEnd = "OnJumpAttackEnd";
  static constexpr const char* kOnAttackEnd = "OnAttackEnd";

  platform::EventList<> DestinationPointReachedEvent;  // created before the first frame
  platform::Ref<platform::ParticleSystem> alertEffect;
  platform::Ref<platform::ParticleSystem> attackVfx;
  platform::Ref<platform::NavMeshAgent> agent;
  platform::Ref<platform::Transform> attackZone;
  platform::Ref<EnemyAnimatorEventListener> animatorEventListener;
  float attackRadius = 1;
  float attackRotationSpeed = 1;  // degrees per second
  float minDistanceToAttack = 1;
  float zoneIncreaseDuration = 0.3f;
  float zoneDecreaseDuration = 0.3f;
  float thinkDurationAfterLosingPlayer = 1;
  float rotateToPointSpeed = 5;  // degrees per second
  bool isReturnsToSpawnPoint = false;
  platform::Ref<LocatePlayerController> locatePlayerController;
  platform::Color playerFoundColor{1, 0, 0, 1};
  platform::Color playerLostColor{1, 1, 1, 1};
  platform::AnimationCurve turnCurve;
  int currentIdleType = 0;

  platform::TweenHandle ZoneTween;
  bool IsAttacking = false;
  bool IsRunning = false;
  bool IsChasing = false;

  static void Reflect(platform::TypeBuilder<RunningEnemyController>& t);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Capture() override;
  void KillEnemy() override;
  void Disable() override;

  // Sets the destination of an active, enabled agent; otherwise logs "<name> is not active or enabled".
  static void ChangeAgentDestination(platform::NavMeshAgent* targetAgent, platform::Vector3 targetPos);

  // The vision fan's result handler and the animation relay's event handler.
  void OnRaycastsResult(const std::vector<platform::Transform*>& hits);
  void OnAnimationEvent(const std::string& key);

  virtual void CheckDestinationReached();
  virtual void OnDestinationPointReached();
  virtual void OnSpawnPointReturn();
  virtual void TryKillPlayer();
  virtual void Stop();
  virtual void StopDoSomeJob();

  // The signed shortest turn from one heading to another (degrees about up), in (-180, 180].
  static float ShortestTurn(float fromDegrees, float toDegrees);
  // +1 for a turn of 0 or to the right, -1 to the left.
  static float TurnSide(float signedDegrees) { return signedDegrees < 0 ? -1.0f : 1.0f; }
  // clamp(speed / maxSpeed, 0, 1) * 0.7 + 0.3, with a ratio of 0 when the agent cannot move.
  static float SpeedParameter(float velocity, float maxSpeed);

  toolkit::timing::Timer* CurrentTimer() const { return _currentTimer.get(); }
  platform::Vector3 SpawnPosition() const { return _spawnPosition; }
  platform::Vector3 SpawnRotation() const { return _spawnRotation; }
  bool IsRotatingToTarget() const { return _isNeedRotateToTarget; }
  const platform::TweenHandle& RotateTween() const { return _rotateTween; }

 protected:
  void ChaseStep();
  void StartAttack();
  void JumpAttackLanding();
  void PlayerLost();
  void GoHome();
  void OnPlayerDead();
  void TurnTowardsPlayer();
  void WriteAnimatorParameters();
  void SetDestination(platform::Vector3 target);
  // A countdown the per-frame step advances while activated; replaces (and forgets) any earlier one.
  toolkit::timing::Timer& NewTimer(float seconds);
  void StartTurn(platform::Quaternion target, float signedDegrees);
  void KillTurn();
  void SubscribePlayerDeath();
  void UnsubscribePlayerDeath();

  std::shared_ptr<toolkit::timing::Timer> _currentTimer;
  platform::Vector3 _spawnPosition;
  platform::Vector3 _spawnRotation;
  platform::Vector3 _lastKnownPlayerPosition;
  bool _isNeedRotateToTarget = false;
  platform::TweenHandle _rotateTween;

 private:
  platform::Ref<game::player::PlayerController> _subscribedPlayer;
  bool _subscribed = false;
};

}  // namespace game::enemies

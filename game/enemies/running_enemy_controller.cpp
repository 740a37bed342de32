/*
 * Hunts the player through a set of state flags. Vision results and animation clip events arrive
 * through handlers that switch the flags, while Update polls them each frame to turn, test arrival
 * and chase. IsAttacking holds back the arrival and chase steps until the clip's end event or
 * another handler clears it. Arrival drives the way back: at the last known position it starts the
 * thinking countdown, at the spawn point it starts the turn to the original facing. The player's
 * death event and the turn tween call back into this object, so OnDestroy drops both.
 */
#include "game/enemies/running_enemy_controller.h"

#include <algorithm>
#include <cmath>

#include "game/enemies/enemy_animator_event_listener.h"
#include "game/enemies/locate_player_controller.h"
#include "game/enemies/ragdoll_controller.h"
#include "game/flow/level_data_checks.h"
#include "game/player/player_controller.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"

namespace game::enemies {

using game::flow::RequireNonNegative;

namespace {
// Drops the height, so lengths and angles taken from the result ignore steps and slopes: (3, 2, 4)
// becomes (3, 0, 4), of length 5.
platform::Vector3 Flat(platform::Vector3 v) {
  return {v.x, 0, v.z};
}
}  // namespace

// Registers the tunable values and references by name. The flags IsAttacking, IsRunning and
// IsChasing, the tweens and the timer are run-time state and stay out.
void RunningEnemyController::Reflect(platform::TypeBuilder<RunningEnemyController>& t) {
  t.Base<EnemyController>()
      .Field("alertEffect", &RunningEnemyController::alertEffect)
      .Field("attackVfx", &RunningEnemyController::attackVfx)
      .Field("agent", &RunningEnemyController::agent)
      .Field("attackZone", &RunningEnemyController::attackZone)
      .Field("animatorEventListener", &RunningEnemyController::animatorEventListener)
      .Field("attackRadius", &RunningEnemyController::attackRadius)
      .Field("attackRotationSpeed", &RunningEnemyController::attackRotationSpeed)
      .Field("minDistanceToAttack", &RunningEnemyController::minDistanceToAttack)
      .Field("zoneIncreaseDuration", &RunningEnemyController::zoneIncreaseDuration)
      .Field("zoneDecreaseDuration", &RunningEnemyController::zoneDecreaseDuration)
      .Field("thinkDurationAfterLosingPlayer", &RunningEnemyController::thinkDurationAfterLosingPlayer)
      .Field("rotateToPointSpeed", &RunningEnemyController::rotateToPointSpeed)
      .Field("isReturnsToSpawnPoint", &RunningEnemyController::isReturnsToSpawnPoint)
      .Field("locatePlayerController", &RunningEnemyController::locatePlayerController)
      .Field("playerFoundColor", &RunningEnemyController::playerFoundColor)
      .Field("playerLostColor", &RunningEnemyController::playerLostColor)
      .Field("turnCurve", &RunningEnemyController::turnCurve)
      .Field("currentIdleType", &RunningEnemyController::currentIdleType)
      .Operation("Stop", &RunningEnemyController::Stop)
      .Operation("StopDoSomeJob", &RunningEnemyController::StopDoSomeJob);
}

void RunningEnemyController::Awake() {
  EnemyController::Awake();
  const char* self = "RunningEnemyController";
  // The last argument of each check equals the field's initial value in the header; change the two
  // together.
  RequireNonNegative(self, gameObject(), "attackRadius", attackRadius, 1);
  RequireNonNegative(self, gameObject(), "attackRotationSpeed", attackRotationSpeed, 1);
  RequireNonNegative(self, gameObject(), "minDistanceToAttack", minDistanceToAttack, 1);
  RequireNonNegative(self, gameObject(), "zoneIncreaseDuration", zoneIncreaseDuration, 0.3f);
  RequireNonNegative(self, gameObject(), "zoneDecreaseDuration", zoneDecreaseDuration, 0.3f);
  RequireNonNegative(self, gameObject(), "thinkDurationAfterLosingPlayer", thinkDurationAfterLosingPlayer, 1);
  RequireNonNegative(self, gameObject(), "rotateToPointSpeed", rotateToPointSpeed, 5);
}

void RunningEnemyController::Start() {
  EnemyController::Start();
  if (LocatePlayerController* fan = locatePlayerController.Get())
    fan->OnRaycastsResultUpdate().Add(this, &RunningEnemyController::OnRaycastsResult);
  if (EnemyAnimatorEventListener* relay = animatorEventListener.Get())
    relay->OnAnimationEvent.Add(this, &RunningEnemyController::OnAnimationEvent);
  // The zone stays at zero size until StartAttack grows it.
  if (platform::Transform* zone = attackZone.Get()) zone->SetLocalScale(platform::Vector3::Zero());
  // Home is wherever the enemy stands at this moment; GoHome walks back to this position and
  // OnSpawnPointReturn restores this facing.
  _spawnPosition = transform().Position();
  _spawnRotation = transform().EulerAngles();
  _lastKnownPlayerPosition = _spawnPosition;
  if (platform::Animator* a = animator.Get()) a->SetFloat(kIdleType, static_cast<float>(currentIdleType));
  // Listeners added before this point are dropped, so anything that waits for an arrival has to
  // subscribe after this Start.
  DestinationPointReachedEvent.RemoveAllListeners();
}

// Undoes the subscriptions made in Start and during a chase. The turn tween's update callback
// holds a raw pointer to this object, so it must not outlive it.
void RunningEnemyController::OnDestroy() {
  if (LocatePlayerController* fan = locatePlayerController.Get())
    fan->OnRaycastsResultUpdate().Remove(this, &RunningEnemyController::OnRaycastsResult);
  if (EnemyAnimatorEventListener* relay = animatorEventListener.Get())
    relay->OnAnimationEvent.Remove(this, &RunningEnemyController::OnAnimationEvent);
  UnsubscribePlayerDeath();
  KillTurn();
  ZoneTween.Kill();
}

// fmod leaves a difference strictly between -360 and 360, and one correction brings it into range.
// From 350 to 10 gives -340, then 20; from 10 to 350 gives 340, then -20. A half turn comes out as
// 180 whichever way it was written.
float RunningEnemyController::ShortestTurn(float fromDegrees, float toDegrees) {
  float d = std::fmod(toDegrees - fromDegrees, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// A standing enemy gives 0.3 and one at full speed or above gives 1; velocity 2 with a maximum of
// 4 gives 0.5 * 0.7 + 0.3 = 0.65. The test on maxSpeed also keeps the division away from zero.
float RunningEnemyController::SpeedParameter(float velocity, float maxSpeed) {
  const float ratio =
      maxSpeed > 0 && std::isfinite(velocity) ? std::clamp(velocity / maxSpeed, 0.0f, 1.0f) : 0;
  return ratio * 0.7f + 0.3f;
}

void RunningEnemyController::ChangeAgentDestination(platform::NavMeshAgent* targetAgent,
                                                    platform::Vector3 targetPos) {
  if (targetAgent && targetAgent->IsActiveAndEnabled()) {
    targetAgent->SetDestination(targetPos);
    return;
  }
  platform::Log::Info((targetAgent ? targetAgent->gameObject().Name() : std::string("<no agent>")) +
                      " is not active or enabled");
}

void RunningEnemyController::SetDestination(platform::Vector3 target) {
  ChangeAgentDestination(agent.Get(), target);
}

// Replacing the shared pointer lets weak references to the earlier timer expire, which is what
// disarms the arrival listener PlayerLost added for it.
toolkit::timing::Timer& RunningEnemyController::NewTimer(float seconds) {
  _currentTimer = std::make_shared<toolkit::timing::Timer>(seconds);
  return *_currentTimer;
}

void RunningEnemyController::WriteAnimatorParameters() {
  platform::Animator* a = animator.Get();
  if (!a || !a->Enabled()) return;
  a->SetBool(kIsAttacking, IsAttacking);
  a->SetBool(kIsRunning, IsRunning);
  platform::NavMeshAgent* ag = agent.Get();
  // Without an agent the parameter takes its standing value, 0.3.
  a->SetFloat(kSpeed, ag ? SpeedParameter(ag->Velocity().Magnitude(), ag->speed) : SpeedParameter(0, 0));
}

void RunningEnemyController::Update() {
  // Held while it may fire: its end can replace the current timer.
  if (std::shared_ptr<toolkit::timing::Timer> timer = _currentTimer; timer && timer->IsActivated)
    timer->SetTime(timer->Time() - platform::Time::DeltaTime());
  // Written before the captured check, so the animator still learns that Capture ended the attack.
  WriteAnimatorParameters();
  if (isCaptured) return;
  EnemyController::Update();
  // The base step comes first and may change these flags, so they are read after it.
  if (_isDead || !isActive) return;
  if (_isNeedRotateToTarget) TurnTowardsPlayer();
  // The turn above still runs during an attack, since the enemy aims before it jumps; arrival and
  // chasing wait for the attack to end.
  if (IsAttacking) return;
  if (IsRunning) CheckDestinationReached();
  if (IsChasing) ChaseStep();
}

// Works on the horizontal direction only, so the enemy never tilts towards a higher or lower
// player. The step is capped by the frame time: at 90 degrees per second a frame of 0.02 s turns
// at most 1.8 degrees.
void RunningEnemyController::TurnTowardsPlayer() {
  game::player::PlayerController* player = Player.Get();
  if (!player) return;
  const platform::Vector3 to = Flat(player->transform().Position() - transform().Position());
  // Straight above or below: no horizontal direction, no turn.
  if (to.SqrMagnitude() < 1e-8f) return;
  const platform::Quaternion look = platform::Quaternion::LookRotation(to);
  transform().SetRotation(platform::Quaternion::RotateTowards(
      transform().Rotation(), look, attackRotationSpeed * platform::Time::DeltaTime()));
}

// Measures arrival on the ground plane. Without an agent the destination is the enemy's own
// position, so the distance is 0 and it arrives at once.
void RunningEnemyController::CheckDestinationReached() {
  platform::NavMeshAgent* ag = agent.Get();
  const platform::Vector3 destination = ag ? ag->Destination() : transform().Position();
  if (Flat(transform().Position() - destination).Magnitude() > kArrivalDistance) return;
  // Cleared before the handler runs, so a handler that starts another walk can set it again
  // without losing it here.
  IsRunning = false;
  OnDestinationPointReached();
}

// The event fires first because OnSpawnPointReturn empties its listener list. On the way home the
// listener left by PlayerLost may still be called, but its timer is gone and it does nothing.
void RunningEnemyController::OnDestinationPointReached() {
  DestinationPointReachedEvent.Invoke();
  if (isReturnsToSpawnPoint) OnSpawnPointReturn();
}

// Takes one fan result; the first hit carrying a PlayerController decides it, and null entries are
// skipped. An empty list counts as not seeing the player.
void RunningEnemyController::OnRaycastsResult(const std::vector<platform::Transform*>& hits) {
  game::player::PlayerController* seen = nullptr;
  for (platform::Transform* hit : hits)
    if (hit)
      if ((seen = hit->gameObject().GetComponent<game::player::PlayerController>())) break;
  if (seen) {
    Player.Reset(seen);
    // During a chase a sighting only refreshes Player; the alert and the subscription belong to
    // the first sighting.
    if (IsChasing) return;
    // Cancels a walk home: left set, the next arrival would count as reaching the spawn point and
    // start the turn.
    isReturnsToSpawnPoint = false;
    DestinationPointReachedEvent.RemoveAllListeners();
    _lastKnownPlayerPosition = seen->transform().Position();
    SetDestination(_lastKnownPlayerPosition);
    // Drops a thinking countdown, which would otherwise end in GoHome in the middle of the new
    // chase.
    StopDoSomeJob();
    if (platform::ParticleSystem* fx = alertEffect.Get()) fx->Play();
    SubscribePlayerDeath();
    if (LocatePlayerController* fan = locatePlayerController.Get()) fan->ChangeColor(playerFoundColor);
    // Set before ChaseStep, which may find the enemy close enough to attack straight away.
    IsChasing = true;
    platform::Trace::Emit("EnemyAlert", {{"enemy", gameObject().Name()}});
    ChaseStep();
    return;
  }
  // Losing sight during an attack is ignored; the first result without the player after the attack
  // ends the chase.
  if (IsChasing && !IsAttacking) {
    UnsubscribePlayerDeath();
    PlayerLost();
  }
}

// One step of the pursuit: give up without a player, attack within reach, otherwise re-aim at the
// player's present position.
void RunningEnemyController::ChaseStep() {
  if (IsAttacking) return;
  game::player::PlayerController* player = Player.Get();
  if (!player) {
    // Killed, or let go by an attack that could not kill it: nothing to run after.
    UnsubscribePlayerDeath();
    PlayerLost();
    return;
  }
  const platform::Vector3 at = player->transform().Position();
  // This distance includes height, unlike the arrival test. With a limit of 1, a player 0.8 away
  // and 0.7 higher is about 1.06 away, so the enemy keeps running.
  if (platform::Vector3::Distance(transform().Position(), at) <= minDistanceToAttack) {
    StartAttack();
    return;
  }
  IsRunning = true;
  _lastKnownPlayerPosition = at;
  SetDestination(at);
}

// Halts the agent and hands control to the attack clip. From here the clip's events do the rest:
// stop the aiming, run the kill check, then release the agent and clear IsAttacking.
void RunningEnemyController::StartAttack() {
  _isNeedRotateToTarget = true;
  if (platform::NavMeshAgent* ag = agent.Get()) ag->isStopped = true;
  // An earlier shrink may still be running and would pull the zone's scale the other way.
  ZoneTween.Kill();
  if (platform::Transform* zone = attackZone.Get())
    ZoneTween = platform::Tweens::Scale(*zone, attackRadius, zoneIncreaseDuration);
  IsAttacking = true;
  IsRunning = false;
  platform::Trace::Emit("EnemyAttack", {{"enemy", gameObject().Name()}});
}

void RunningEnemyController::OnAnimationEvent(const std::string& key) {
  if (key == kOnJumpRotateEnd) {
    _isNeedRotateToTarget = false;
  } else if (key == kOnJumpAttackEnd) {
    JumpAttackLanding();
  } else if (key == kOnAttackEnd) {
    // Undoes the halt from StartAttack; with IsRunning set again, Update returns to the arrival
    // and chase steps on its next pass.
    if (platform::NavMeshAgent* ag = agent.Get()) ag->isStopped = false;
    IsAttacking = false;
    IsRunning = true;
  }
}

void RunningEnemyController::JumpAttackLanding() {
  // A clip can still deliver its landing event after a capture; it must not kill then.
  if (isCaptured) return;
  if (platform::ParticleSystem* fx = attackVfx.Get()) fx->Play();
  ZoneTween.Kill();
  if (platform::Transform* zone = attackZone.Get())
    ZoneTween = platform::Tweens::Scale(*zone, 0.0f, zoneDecreaseDuration);
  TryKillPlayer();
}

// Collects colliders within attackRadius, at most kMaxAttackColliders of them, and looks for a
// player inside the vision angle in front of the enemy.
void RunningEnemyController::TryKillPlayer() {
  platform::Collider* found[kMaxAttackColliders];
  const platform::Vector3 at = transform().Position();
  const int count = platform::Physics::OverlapSphereNonAlloc(at, attackRadius, found, kMaxAttackColliders);
  // The ray angle is the full width, so 90 allows less than 45 degrees to either side. Without a
  // fan the half angle is 0 and no angle is below it, so nobody is hit.
  const float halfAngle = (locatePlayerController ? locatePlayerController->GetRayAngle() : 0) / 2;
  for (int i = 0; i < count; ++i) {
    auto* target = found[i]->GetComponent<game::player::PlayerController>();
    if (!target) continue;
    const platform::Vector3 to = Flat(found[i]->transform().Position() - at);
    if (!(platform::Vector3::Angle(to, transform().Forward()) < halfAngle)) continue;
    if (game::player::PlayerController* player = Player.Get()) {
      const bool wasDead = player->IsPlayerDead();
      player->KillPlayer(true);
      // A god-mode player shrugs the kill off.
      if (!wasDead && player->IsPlayerDead())
        platform::Trace::Emit("PlayerKilled", {{"enemy", gameObject().Name()}});
      // The force call needs the concrete controller; another ragdoll implementation gets no push.
      if (auto* ragdoll = dynamic_cast<RagdollController*>(player->RagDollController()))
        ragdoll->AddRagDollForce(platform::Vector3::Up(), kKillRagdollForce);
    }
    // Let go whether or not the player died. If the enemy is still chasing once the attack ends,
    // ChaseStep finds no player and starts the search.
    Player.Reset();
    return;
  }
}

// Turns a chase into a search: walk to the last known position, think there, then go home. The
// timer is created idle, and arrival activates it.
void RunningEnemyController::PlayerLost() {
  // Read before Player is cleared below; with no player left, the position stored by the last
  // chase step stands.
  if (game::player::PlayerController* player = Player.Get())
    _lastKnownPlayerPosition = player->transform().Position();
  SetDestination(_lastKnownPlayerPosition);
  IsChasing = false;
  Player.Reset();
  if (LocatePlayerController* fan = locatePlayerController.Get()) fan->ChangeColor(playerLostColor);
  platform::Trace::Emit("EnemyLostPlayer", {{"enemy", gameObject().Name()}});
  toolkit::timing::Timer& timer = NewTimer(thinkDurationAfterLosingPlayer);
  timer.OnTimerEnd.Add([this] { GoHome(); }, this);
  // The countdown starts only at the last known position. Held weakly: a newer timer replaces this one.
  std::weak_ptr<toolkit::timing::Timer> weak = _currentTimer;
  DestinationPointReachedEvent.AddListener([weak] {
    if (auto t = weak.lock()) t->Activate();
  });
}

// Reached from the end of the thinking timer and from the player's death. The flag makes the next
// arrival call OnSpawnPointReturn.
void RunningEnemyController::GoHome() {
  IsChasing = false;
  isReturnsToSpawnPoint = true;
  StopDoSomeJob();
  SetDestination(_spawnPosition);
  IsRunning = true;
}

void RunningEnemyController::OnSpawnPointReturn() {
  StopDoSomeJob();
  isReturnsToSpawnPoint = false;
  DestinationPointReachedEvent.RemoveAllListeners();
  // The signed angle only picks the side for the turn animation; the tween gets the target
  // rotation itself. Facing 350 with a home heading of 10 gives 20, a right turn.
  const float turn = ShortestTurn(transform().EulerAngles().y, _spawnRotation.y);
  StartTurn(platform::Quaternion::Euler(_spawnRotation), turn);
}

void RunningEnemyController::StartTurn(platform::Quaternion target, float signedDegrees) {
  // A turn still running would fight the new one over the rotation, and so would the agent steering out
  // the last of its walk: turns are made standing.
  KillTurn();
  if (platform::NavMeshAgent* ag = agent.Get())
    if (ag->IsActiveAndEnabled()) ag->ResetPath();
  platform::Tween* tween = platform::Tweens::Rotate(transform(), target, rotateToPointSpeed)->SetSpeedBased();
  if (turnCurve.Length() >= 2) tween->SetEase(turnCurve);
  // The callback looks the tween up through the member handle, which is filled only after the
  // callback is set; an empty handle simply skips the update.
  platform::TweenHandle* handle = &_rotateTween;
  tween->OnUpdate([this, handle] {
    if (platform::Tween* t = handle->Get())
      if (platform::Animator* a = animator.Get()) a->SetFloat(kTurnTime, t->ElapsedPercentage());
  });
  _rotateTween = tween;
  if (platform::Animator* a = animator.Get()) {
    a->SetTrigger(kTurn);
    a->SetFloat(kTurnDir, TurnSide(signedDegrees));
  }
}

void RunningEnemyController::KillTurn() {
  _rotateTween.Kill();
}

// Ends the hunt without the thinking pause. An attack may be cut off here before its end event, so
// its flags and the agent's halt are undone by hand.
void RunningEnemyController::OnPlayerDead() {
  if (_isDead || isCaptured) return;
  IsChasing = false;
  IsAttacking = false;
  _isNeedRotateToTarget = false;
  if (platform::NavMeshAgent* ag = agent.Get()) ag->isStopped = false;
  DestinationPointReachedEvent.RemoveAllListeners();
  UnsubscribePlayerDeath();
  GoHome();
  if (LocatePlayerController* fan = locatePlayerController.Get()) fan->ChangeColor(playerLostColor);
}

// Removing the old subscription first keeps at most one, even when the player is seen again.
// Player must be set before the call, or nothing is subscribed.
void RunningEnemyController::SubscribePlayerDeath() {
  UnsubscribePlayerDeath();
  if (game::player::PlayerController* player = Player.Get()) {
    player->OnPlayerDead.Add(this, &RunningEnemyController::OnPlayerDead);
    _subscribedPlayer.Reset(player);
    _subscribed = true;
  }
}

void RunningEnemyController::UnsubscribePlayerDeath() {
  if (!_subscribed) return;
  // Uses its own reference because Player may already have been cleared by the attack. If the
  // subscribed player no longer exists, only the bookkeeping is reset.
  if (game::player::PlayerController* player = _subscribedPlayer.Get())
    player->OnPlayerDead.Remove(this, &RunningEnemyController::OnPlayerDead);
  _subscribedPlayer.Reset();
  _subscribed = false;
}

void RunningEnemyController::StopDoSomeJob() {
  _currentTimer.reset();
}

// Takes the enemy out of play for a capture: no vision, a solid collider, no navigation and no
// answer to the player's death. Update then stops after the timer and the animator parameters.
void RunningEnemyController::Capture() {
  CaptureObjectBase::Capture();
  if (LocatePlayerController* fan = locatePlayerController.Get()) fan->DisableVisionRenderer();
  if (platform::Collider* c = mainCollider.Get()) c->SetTrigger(false);
  IsAttacking = false;
  ZoneTween.Kill();
  if (platform::Transform* zone = attackZone.Get()) {
    // Also ends scale tweens on the zone that ZoneTween does not hold, before the shrink starts.
    platform::Tweens::Kill(zone);
    ZoneTween = platform::Tweens::Scale(*zone, 0.0f, zoneDecreaseDuration);
  }
  gameObject().SetLayer(kCapturedLayer);
  if (platform::NavMeshAgent* ag = agent.Get()) ag->SetEnabled(false);
  UnsubscribePlayerDeath();
}

// The zone is hidden at once rather than shrunk, so its tween is killed first. Clearing isActive
// ends Update right after the base step.
void RunningEnemyController::KillEnemy() {
  EnemyController::KillEnemy();
  ZoneTween.Kill();
  if (platform::Transform* zone = attackZone.Get()) zone->gameObject().SetActive(false);
  isActive = false;
  if (platform::NavMeshAgent* ag = agent.Get()) ag->SetEnabled(false);
  if (LocatePlayerController* fan = locatePlayerController.Get()) fan->DisableVisionRenderer();
  UnsubscribePlayerDeath();
}

// Ends the behaviour but leaves the agent's path alone; Disable is the one that also clears the
// path.
void RunningEnemyController::Stop() {
  DestinationPointReachedEvent.RemoveAllListeners();
  IsRunning = false;
  IsChasing = false;
  isActive = false;
  ZoneTween.Kill();
  if (platform::Transform* zone = attackZone.Get())
    ZoneTween = platform::Tweens::Scale(*zone, 0.0f, zoneDecreaseDuration);
}

void RunningEnemyController::Disable() {
  EnemyController::Disable();
  Stop();
  // A stopped enemy stands where it is instead of finishing its walk.
  if (platform::NavMeshAgent* ag = agent.Get())
    if (ag->IsActiveAndEnabled()) ag->ResetPath();
}

}  // namespace game::enemies

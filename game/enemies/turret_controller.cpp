/*
 * Runs the turret as a state machine driven by events: vision results, animation events,
 * collisions and the player's death change the flags, and Update turns those flags into animator
 * parameters and head rotation. _isTargetCaptured holds from first sight until the grace runs out
 * or the player dies, and _isTargetLost marks the grace within it. The head is moved either by
 * Update or by the tween in _currentActionTween, so the tween is killed when a player is sighted.
 * Homing and sweep turns chain through their completion callbacks, which is what keeps the patrol
 * going.
 */
#include "game/enemies/turret_controller.h"

#include <cmath>

#include "game/capture/collider_listener.h"
#include "game/enemies/locate_player_controller.h"
#include "game/enemies/turret_projectile.h"
#include "game/flow/level_data_checks.h"
#include "game/player/animator_event_listener.h"
#include "game/player/player_controller.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/resources.h"
#include "platform/tween/tweens.h"

namespace game::enemies {

using game::flow::RequireNonNegative;

void TurretController::Reflect(platform::TypeBuilder<TurretController>& t) {
  t.Base<game::capture::SnatchObjectBase>()
      .Field("onShoot", &TurretController::onShoot)
      .Field("onDead", &TurretController::onDead)
      .Field("projectileSpawnPoint", &TurretController::projectileSpawnPoint)
      .Field("projectilePrefab", &TurretController::projectilePrefab)
      .Field("animatorEventListener", &TurretController::animatorEventListener)
      .Field("projectileSpeed", &TurretController::projectileSpeed)
      .Field("shootAnimationSpeed", &TurretController::shootAnimationSpeed)
      .Field("rotatable", &TurretController::rotatable)
      .Field("colliderListener", &TurretController::colliderListener)
      .Field("turretAnimator", &TurretController::turretAnimator)
      .Field("locatePlayerController", &TurretController::locatePlayerController)
      .Field("rotateSpeed", &TurretController::rotateSpeed)
      .Field("minImpulseForceToDie", &TurretController::minImpulseForceToDie)
      .Field("playerFoundColor", &TurretController::playerFoundColor)
      .Field("playerLostColor", &TurretController::playerLostColor)
      .Field("patrollingAngles", &TurretController::patrollingAngles)
      .Field("patrollingTime", &TurretController::patrollingTime)
      .Field("chaseTimeAfterTargetLost", &TurretController::chaseTimeAfterTargetLost)
      .Operation("KillTurret", &TurretController::KillTurret);
}

// The last argument of each check equals the field's default in the header, so keep the two in
// step. The checks come before Start, whose first sweep turn already uses rotateSpeed and
// patrollingTime.
void TurretController::Awake() {
  SnatchObjectBase::Awake();
  const char* name = "TurretController";
  RequireNonNegative(name, gameObject(), "rotateSpeed", rotateSpeed, 40);
  RequireNonNegative(name, gameObject(), "patrollingTime", patrollingTime, 1);
  RequireNonNegative(name, gameObject(), "chaseTimeAfterTargetLost", chaseTimeAfterTargetLost, 0.5f);
  RequireNonNegative(name, gameObject(), "minImpulseForceToDie", minImpulseForceToDie, 1);
}

void TurretController::Start() {
  SnatchObjectBase::Start();
  // Read before the first sweep turn can move the head. This is a world rotation, which
  // StartHoming uses as its goal, while patrollingAngles are local.
  if (platform::Transform* head = rotatable.Get()) _startRotation = head->EulerAngles();
  if (auto* listener = animatorEventListener.Get()) {
    _subscribedAnimator.Reset(listener);
    _animatorSubscription =
        listener->OnAnimationEvent.Add([this](const std::string& key) { HandleAnimationEvent(key); }, this);
  }
  if (auto* relay = colliderListener.Get()) {
    _subscribedCollider.Reset(relay);
    _colliderSubscription =
        relay->OnCollisionEnterEvent.Add([this](const platform::Collision& c) { HandleCollision(c); }, this);
  }
  if (auto* fan = locatePlayerController.Get()) {
    _subscribedVision.Reset(fan);
    _visionSubscription = fan->OnRaycastsResultUpdate().Add(
        [this](const std::vector<platform::Transform*>& hits) { HandleVision(hits); }, this);
  }
  if (patrollingAngles.size() > 1) SweepStep();
}

void TurretController::Update() {
  if (platform::Animator* a = turretAnimator.Get()) {
    // During grace Idle and Shoot are both false: the head still follows the player, but no
    // shooting is asked for.
    a->SetBool(kIdle, !_isTargetCaptured);
    a->SetFloat(kShootAnimationSpeed, shootAnimationSpeed);
    a->SetBool(kShoot, _isTargetCaptured && !_isTargetLost);
  }
  platform::Transform* head = rotatable.Get();
  if (!_isNeedToLookAtLookPosition || !head) return;
  platform::Vector3 direction = _lookPosition - head->Position();
  // Dropping the height makes the head turn only sideways. A player straight above or below then
  // leaves no direction to face, so the head stays as it is.
  direction.y = 0;
  if (direction.Magnitude() < 1e-5f) return;
  const platform::Quaternion goal = platform::Quaternion::LookRotation(direction.Normalized());
  // The turn is capped per frame: at 40 degrees per second and a frame of 0.02 s the head moves at
  // most 0.8 degrees.
  head->SetRotation(
      platform::Quaternion::RotateTowards(head->Rotation(), goal, rotateSpeed * platform::Time::DeltaTime()));
}

void TurretController::OnCollisionEnter(const platform::Collision& collision) {
  HandleCollision(collision);
}

// The event callbacks hold a plain pointer to this turret, so they must come off before it goes;
// the tweens are stopped with them.
void TurretController::OnDestroy() {
  Unsubscribe();
  _currentActionTween.Kill();
  _graceSequence.Kill();
}

void TurretController::Capture() {
  SnatchObjectBase::Capture();
  KillTurret();
}

// There is no early return for a turret already dead. HandleCollision checks that itself, while
// Capture and the explosion receiver call straight in.
void TurretController::KillTurret() {
  // Set first, so that whatever the steps below or the onDead listeners set off already meets a
  // dead turret: vision, homing, sweeping and shooting all return on this flag.
  _isTurretDie = true;
  if (platform::Rigidbody* body = pushableRigidbody.Get()) body->isKinematic = false;
  if (platform::Animator* a = turretAnimator.Get()) a->SetEnabled(false);
  // This stops Update, but the animator, collider and vision subscriptions stay on until
  // OnDestroy, which is why their handlers test _isTurretDie.
  SetEnabled(false);
  if (LocatePlayerController* fan = locatePlayerController.Get()) fan->gameObject().SetActive(false);
  _currentActionTween.Kill();
  // A dead turret neither follows the player nor turns home when the player later dies.
  _graceSequence.Kill();
  UnsubscribeTargetDeath();
  _isNeedToLookAtLookPosition = false;
  platform::Trace::Emit("TurretDead", {{"turret", gameObject().Name()}});
  // Raised last, so listeners find the tweens stopped and the player's subscription gone.
  onDead.Invoke();
}

void TurretController::HandleAnimationEvent(const std::string& key) {
  if (key == kShootEvent) Shoot();
}

// Takes both the turret's own collisions and those relayed by colliderListener. If one impact
// arrives by both routes, the second stops at _isTurretDie. An impulse equal to the minimum is
// enough: with minImpulseForceToDie at 1, exactly 1 kills.
void TurretController::HandleCollision(const platform::Collision& collision) {
  if (isCaptured || _isTurretDie) return;
  if (collision.ImpulseExceeds(minImpulseForceToDie, /*inclusive=*/true)) KillTurret();
}

// Handles each result of the fan. The player counts as seen only if a hit object itself carries
// the PlayerController; parents are not searched.
void TurretController::HandleVision(const std::vector<platform::Transform*>& hits) {
  if (_isTurretDie) return;
  game::player::PlayerController* found = nullptr;
  for (platform::Transform* hit : hits) {
    if (!hit) continue;
    if ((found = hit->gameObject().GetComponent<game::player::PlayerController>())) break;
  }
  if (found) {
    _targetToKill.Reset(found);
    // Refreshed with each sighting; between sightings Update keeps turning toward the last
    // position.
    _lookPosition = found->transform().Position();
    if (!_isTargetCaptured) {
      _isTargetCaptured = true;
      _isNeedToLookAtLookPosition = true;
      _isTargetLost = false;
      // Stops a sweep or homing turn, delayed or running, which would otherwise pull the head
      // against Update.
      _currentActionTween.Kill();
      SubscribeTargetDeath(*found);
      ColorFan(playerFoundColor);
    }
    if (_isTargetLost) {
      // Back in sight during grace: keep shooting from where the head is.
      _isTargetLost = false;
      _graceSequence.Kill();
      _currentActionTween.Kill();
    }
    return;
  }
  // Once the grace runs, further empty results change nothing, so it counts from the first miss:
  // misses at 0 s and 0.1 s with a grace of 0.5 s still end it at 0.5 s.
  if (!_targetToKill.Get() || _isTargetLost) return;
  _isTargetLost = true;
  _currentActionTween.Kill();
  StartGrace();
}

// The sequence waits out the grace and then calls EndGrace, while its update callback moves
// _lookPosition along with the player for Update to follow. Both callbacks go through a Ref and do
// nothing once the turret is gone.
void TurretController::StartGrace() {
  _graceSequence.Kill();
  platform::Ref<TurretController> self(this);
  platform::Sequence* grace = platform::Tweens::NewSequence();
  grace->AppendInterval(chaseTimeAfterTargetLost);
  grace->AppendCallback([self] {
    if (TurretController* t = self.Get()) t->EndGrace();
  });
  grace->SetTarget(this);
  grace->OnUpdate([self] {
    TurretController* t = self.Get();
    if (!t) return;
    // The target may have been cleared (death) since the grace began: nothing to follow then.
    if (game::player::PlayerController* p = t->_targetToKill.Get())
      t->_lookPosition = p->transform().Position();
  });
  _graceSequence = grace;
}

void TurretController::EndGrace() {
  // Nothing to end if the turret died or the player was seen again in the meantime.
  if (_isTurretDie || !_isTargetLost) return;
  ColorFan(playerLostColor);
  UnsubscribeTargetDeath();
  _targetToKill.Reset(nullptr);
  _isNeedToLookAtLookPosition = false;
  // Must be cleared before the patrol resumes: SweepStep, which follows the homing turn, returns
  // while a target is captured.
  _isTargetCaptured = false;
  _isTargetLost = false;
  StartHoming(patrollingTime);
}

// Turns the head back to its starting rotation and then resumes the sweep. As the tween is speed
// based, rotateSpeed is a rate and not a duration: 90 degrees at 40 per second take 2.25 s. The
// tween is kept in _currentActionTween so that a sighting during the delay or the turn can stop
// it.
void TurretController::StartHoming(float delay) {
  platform::Transform* head = rotatable.Get();
  if (!head || _isTurretDie) return;
  platform::Ref<TurretController> self(this);
  platform::Tween* tween =
      platform::Tweens::Rotate(*head, platform::Quaternion::Euler(_startRotation), rotateSpeed)
          ->SetSpeedBased();
  if (delay > 0) tween->SetDelay(delay);
  tween->OnComplete([self] {
    if (TurretController* t = self.Get()) t->SweepStep();
  });
  _currentActionTween = tween;
}

// Starts one turn, whose completion starts the next. With no angles it does nothing, so after
// homing the head stays at its starting rotation.
void TurretController::SweepStep() {
  platform::Transform* head = rotatable.Get();
  if (!head || _isTurretDie || _isTargetCaptured || patrollingAngles.empty()) return;
  const int count = static_cast<int>(patrollingAngles.size());
  // The index outlives interruptions, so it is checked against the list's present size before use.
  if (_currentPatrollingAngleIndex < 0 || _currentPatrollingAngleIndex >= count)
    _currentPatrollingAngleIndex = 0;
  const platform::Vector3 angle = patrollingAngles[_currentPatrollingAngleIndex];
  platform::Tween* tween = platform::Tweens::LocalRotateEuler(*head, angle, rotateSpeed)
                               ->SetSpeedBased()
                               ->SetDelay(patrollingTime);
  // One angle: turn there and stay, rather than chaining turns of nothing forever.
  if (count > 1) {
    platform::Ref<TurretController> self(this);
    tween->OnComplete([self] {
      if (TurretController* t = self.Get()) t->SweepStep();
    });
  }
  _currentActionTween = tween;
  // Advanced when the turn starts, not when it ends. With three angles, a sweep interrupted on its
  // way to index 1 resumes at index 2, and after 2 comes 0.
  _currentPatrollingAngleIndex = (_currentPatrollingAngleIndex + 1) % count;
}

void TurretController::HandleTargetDead() {
  // The grace sequence must go first: it would otherwise read the cleared target and start a second
  // sweep chain beside the homing turn.
  _graceSequence.Kill();
  _currentActionTween.Kill();
  ColorFan(playerLostColor);
  UnsubscribeTargetDeath();
  _isTargetCaptured = false;
  _isTargetLost = false;
  _targetToKill.Reset(nullptr);
  _isNeedToLookAtLookPosition = false;
  // No delay here, whereas the end of a grace waits patrollingTime before the head turns home.
  StartHoming(0);
}

// Called by the animation event, which can still arrive after the target was lost or the turret
// died, so the state is checked again here.
void TurretController::Shoot() {
  game::player::PlayerController* target = _targetToKill.Get();
  if (!target || _isTargetLost || _isTurretDie) return;
  platform::Transform* spawn = projectileSpawnPoint.Get();
  platform::Transform* head = rotatable.Get();
  // Without a spawn point the shot leaves from the head, and without a head from the turret
  // itself.
  if (!spawn) spawn = head ? head : &transform();
  const platform::Quaternion rotation = head ? head->Rotation() : transform().Rotation();
  platform::GameObject* tpl =
      projectilePrefab.empty() ? nullptr : platform::Resources::Load(projectilePrefab);
  // The template is checked before anything is created, so a wrong path leaves no stray object in
  // the level.
  if (!tpl || !tpl->GetComponent<TurretProjectile>()) {
    platform::Log::Error(gameObject().Name() + ": TurretController field projectilePrefab '" +
                         projectilePrefab + "' is not a projectile template; the turret does not shoot");
    return;
  }
  platform::GameObject* copy = platform::Instantiate(*tpl, spawn->Position(), rotation);
  auto* projectile = copy ? copy->GetComponent<TurretProjectile>() : nullptr;
  if (!projectile) return;
  // Speed and shooter are set before the projectile's first Update, whose sweep needs both:
  // without the shooter it could hit the turret it starts in.
  projectile->speed = projectileSpeed;
  projectile->SetShooter(&transform());
  platform::Transform* aim = target->projectileTarget.Get();
  const platform::Vector3 aimAt = aim ? aim->Position() : target->transform().Position();
  // Measured from the projectile in all three axes, so the shot can point up or down although the
  // head only turns sideways. If both points coincide, it keeps the head's rotation.
  const platform::Vector3 direction = aimAt - copy->transform().Position();
  if (direction.Magnitude() > 1e-5f)
    copy->transform().SetRotation(platform::Quaternion::LookRotation(direction));
  platform::Trace::Emit("TurretShot",
                        {{"turret", gameObject().Name()}, {"target", target->gameObject().Name()}});
  onShoot.Invoke();
}

void TurretController::SubscribeTargetDeath(game::player::PlayerController& player) {
  // Drops any earlier subscription first, so the turret listens to one player at a time.
  UnsubscribeTargetDeath();
  _subscribedTarget.Reset(&player);
  _targetDeathSubscription = player.OnPlayerDead.Add([this] { HandleTargetDead(); }, this);
}

// Can be called in any state: with no subscription, or a player already gone, it only clears the
// fields.
void TurretController::UnsubscribeTargetDeath() {
  if (game::player::PlayerController* p = _subscribedTarget.Get())
    p->OnPlayerDead.Remove(_targetDeathSubscription);
  _subscribedTarget.Reset(nullptr);
  _targetDeathSubscription = 0;
}

void TurretController::Unsubscribe() {
  if (auto* a = _subscribedAnimator.Get()) a->OnAnimationEvent.Remove(_animatorSubscription);
  if (auto* c = _subscribedCollider.Get()) c->OnCollisionEnterEvent.Remove(_colliderSubscription);
  if (auto* v = _subscribedVision.Get()) v->OnRaycastsResultUpdate().Remove(_visionSubscription);
  UnsubscribeTargetDeath();
}

void TurretController::ColorFan(platform::Color color) {
  if (LocatePlayerController* fan = locatePlayerController.Get()) fan->ChangeColor(color);
}

}  // namespace game::enemies

/*
 * Runs the patrol as a chain of callbacks: PatrolStep starts a walk or a turn, its completion
 * calls StartPatrolPause, and the timer's end calls OnPatrolPauseEnd, which picks the next point.
 * A noise joins the same chain through ReactToNoise, with its position as the target. Zone events
 * decide which sources are heard, and _heard keeps each subscription so that it can be removed
 * later. Capture and KillEnemy break the chain by stopping the current job and turn.
 */
#include "game/enemies/patrolling_enemy_controller.h"

#include <algorithm>

#include "game/capture/collider_listener.h"
#include "game/destructibles/i_noise_creator.h"
#include "game/enemies/ragdoll_controller.h"
#include "game/flow/level_data_checks.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"

namespace game::enemies {

using game::flow::RequireNonNegative;

void PatrollingEnemyController::Reflect(platform::TypeBuilder<PatrollingEnemyController>& t) {
  t.Base<RunningEnemyController>()
      .Field("mainRb", &PatrollingEnemyController::mainRb)
      .Field("hitbox", &PatrollingEnemyController::hitbox)
      .Field("pointsContainer", &PatrollingEnemyController::pointsContainer)
      .Field("patrolPoints", &PatrollingEnemyController::patrolPoints)
      .Field("patrolType", &PatrollingEnemyController::patrolType)
      .Field("patrollingDuration", &PatrollingEnemyController::patrollingDuration)
      .Field("noiseReceiverZone", &PatrollingEnemyController::noiseReceiverZone)
      .Field("noiseCreatorObj", &PatrollingEnemyController::noiseCreatorObj)
      .Field("pointsGizmoColor", &PatrollingEnemyController::pointsGizmoColor)
      .Field("pointsGizmoRadius", &PatrollingEnemyController::pointsGizmoRadius);
}

void PatrollingEnemyController::Awake() {
  RunningEnemyController::Awake();
  RequireNonNegative("PatrollingEnemyController", gameObject(), "patrollingDuration", patrollingDuration, 3);
  // This is the enemy's own noise source: OnZoneEnter skips it and KillEnemy sounds it. It stays
  // null when no object is set.
  if (platform::GameObject* go = noiseCreatorObj.Get())
    _noiseCreator = go->GetComponent<game::destructibles::INoiseCreator>();
}

void PatrollingEnemyController::Start() {
  RunningEnemyController::Start();
  // The container's children are added to the points already listed, not put in their place.
  if (platform::Transform* container = pointsContainer.Get())
    for (platform::Transform* child : container->Children()) patrolPoints.emplace_back(child);
  // Runs after both sources are merged, so an empty list afterwards means there is nothing to
  // patrol.
  std::erase_if(patrolPoints, [](const platform::Ref<platform::Transform>& p) { return !p.Get(); });
  if (game::capture::ColliderListener* zone = noiseReceiverZone.Get()) {
    zone->OnTriggerEnterEvent.Add(this, &PatrollingEnemyController::OnZoneEnter);
    zone->OnTriggerExitEvent.Add(this, &PatrollingEnemyController::OnZoneExit);
  }
  // A spawner's fresh enemy starts disabled and waits for Enable() to patrol.
  if (isActive && !patrolPoints.empty()) {
    // Set before the first step, so that a later Enable() does not start another leg on top of
    // this one.
    _patrolStarted = true;
    if (platform::Transform* point = RandomPatrolPoint()) PatrolStep(point->Position(), false);
  }
}

void PatrollingEnemyController::OnDestroy() {
  RunningEnemyController::OnDestroy();
  if (game::capture::ColliderListener* zone = noiseReceiverZone.Get()) {
    zone->OnTriggerEnterEvent.Remove(this, &PatrollingEnemyController::OnZoneEnter);
    zone->OnTriggerExitEvent.Remove(this, &PatrollingEnemyController::OnZoneExit);
  }
  // The noise handlers capture this, so none may stay subscribed once the enemy is gone.
  UnlistenAll();
}

void PatrollingEnemyController::Update() {
  if (isCaptured) return;
  RunningEnemyController::Update();
}

void PatrollingEnemyController::Enable() {
  RunningEnemyController::Enable();
  // A dead, captured or chasing enemy gets no new leg here; after a hunt the patrol resumes
  // through OnSpawnPointReturn instead.
  if (_patrolStarted || _isDead || isCaptured || IsChasing || patrolPoints.empty()) return;
  _patrolStarted = true;
  if (platform::Transform* point = RandomPatrolPoint()) PatrolStep(point->Position(), false);
}

// Draws among the live points other than the current one: with A, B and C listed and B current,
// the choice is between A and C. On the first call nothing is current, so all live points take
// part. The chosen point becomes current at once, before the enemy has reached it.
platform::Transform* PatrollingEnemyController::RandomPatrolPoint() {
  platform::Transform* current = _currentPatrolPoint.Get();
  std::vector<platform::Transform*> choices;
  for (const auto& p : patrolPoints)
    if (platform::Transform* t = p.Get(); t && t != current) choices.push_back(t);
  // The one point there is has just been visited: stay.
  if (choices.empty()) return nullptr;
  platform::Transform* chosen = choices[platform::Random::Range(0, static_cast<int>(choices.size()))];
  _currentPatrolPoint.Reset(chosen);
  return chosen;
}

void PatrollingEnemyController::SetArrivalListener(std::function<void()> listener) {
  // The old listener goes first; otherwise one arrival would start a pause for each earlier leg as
  // well.
  DropArrivalListener();
  _arrivalListener = DestinationPointReachedEvent.AddListener(std::move(listener));
}

// An id of 0 stands for no listener, so calling this twice in a row does nothing the second time.
void PatrollingEnemyController::DropArrivalListener() {
  if (_arrivalListener) DestinationPointReachedEvent.RemoveListener(_arrivalListener);
  _arrivalListener = 0;
}

void PatrollingEnemyController::PatrolStep(platform::Vector3 point, bool noisePatrol) {
  if (IsChasing || _isDead || isCaptured || !isActive) return;
  const platform::Vector3 at = transform().Position();
  // The enemy's own height replaces the point's, which keeps the turn level: from (0, 1, 0), a
  // point at (3, 5, 4) becomes (3, 1, 4), and the direction is (3, 0, 4).
  const platform::Vector3 target(point.x, at.y, point.z);
  // A noise is walked to even by an enemy that otherwise only turns on the spot.
  if (patrolType == PatrolTypes::MoveToPoint || noisePatrol) {
    IsRunning = true;
    SetDestination(target);
    SetArrivalListener([this] { StartPatrolPause(); });
    return;
  }
  const platform::Vector3 to = target - at;
  // Closer than 0.0001 units there is no usable direction to face, so the turn is skipped and the
  // pause keeps the patrol going.
  if (to.SqrMagnitude() < 1e-8f) {
    StartPatrolPause();
    return;
  }
  const float turn = platform::Vector3::SignedAngle(transform().Forward(), to, platform::Vector3::Up());
  StartTurn(platform::Quaternion::LookRotation(to), turn);
  platform::TweenHandle* handle = &_rotateTween;
  // The end of the turn plays the part that arrival plays for a walk.
  if (platform::Tween* tween = handle->Get()) tween->OnComplete([this] { StartPatrolPause(); });
}

void PatrollingEnemyController::StartPatrolPause() {
  // The leg is over; a listener left in place would start another pause on a later arrival, such
  // as the walk home.
  DropArrivalListener();
  toolkit::timing::Timer& timer = NewTimer(patrollingDuration);
  timer.Activate();
  timer.OnTimerEnd.Add([this] { OnPatrolPauseEnd(); }, this);
}

void PatrollingEnemyController::OnPatrolPauseEnd() {
  // A chase may have begun while the timer ran, and the hunt must not be redirected to a patrol
  // point.
  if (IsChasing) return;
  // An enemy without points gets here after walking to a noise. It goes home, and
  // OnSpawnPointReturn then starts no further pause.
  if (patrolPoints.empty()) {
    GoHome();
    return;
  }
  if (platform::Transform* point = RandomPatrolPoint()) PatrolStep(point->Position(), false);
}

void PatrollingEnemyController::OnZoneEnter(platform::Collider& other) {
  auto* creator = other.GetComponent<game::destructibles::INoiseCreator>();
  if (!creator || creator == _noiseCreator) return;
  Listen(*creator);
}

void PatrollingEnemyController::OnZoneExit(platform::Collider& other) {
  auto* creator = other.GetComponent<game::destructibles::INoiseCreator>();
  // A source that still needs checking keeps its subscription outside the zone, so it can go on
  // calling the enemy.
  if (!creator || creator->IsNeedToCheck()) return;
  Unlisten(*creator);
}

void PatrollingEnemyController::Listen(game::destructibles::INoiseCreator& creator) {
  // A source with several colliders enters several times; it is heard once.
  for (const HeardSource& h : _heard)
    if (h.creator == &creator && h.component.Get()) return;
  // Entries of destroyed sources are dropped without unsubscribing, since their event is gone too.
  // The check above also asks for a live component, because a new source could reuse an old one's
  // address.
  std::erase_if(_heard, [](const HeardSource& h) { return !h.component.Get(); });
  auto* component = dynamic_cast<platform::Component*>(&creator);
  // Lifetime is tracked through a component reference, so a creator that is not a component is not
  // subscribed to.
  if (!component) return;
  HeardSource heard;
  heard.creator = &creator;
  heard.component.Reset(component);
  platform::Ref<platform::Component> source(component);
  heard.subscription = creator.OnNoiseCreated().Add(
      [this, source](platform::Vector3 position) {
        // Tested before the trace as well as in ReactToNoise, so that an ignored noise is not
        // recorded as heard.
        if (IgnoresNoise()) return;
        platform::Component* c = source.Get();
        platform::Trace::Emit("NoiseHeard", {{"enemy", gameObject().Name()},
                                             {"source", c ? c->gameObject().Name() : std::string()}});
        ReactToNoise(position);
      },
      this);
  _heard.push_back(heard);
}

void PatrollingEnemyController::Unlisten(game::destructibles::INoiseCreator& creator) {
  for (auto it = _heard.begin(); it != _heard.end(); ++it)
    if (it->creator == &creator) {
      // The creator may be touched only while its component is alive. Returning right after the
      // erase avoids using the invalidated iterator.
      if (it->component.Get()) creator.OnNoiseCreated().Remove(it->subscription);
      _heard.erase(it);
      return;
    }
}

void PatrollingEnemyController::UnlistenAll() {
  for (const HeardSource& h : _heard)
    if (h.component.Get()) h.creator->OnNoiseCreated().Remove(h.subscription);
  _heard.clear();
}

void PatrollingEnemyController::ReactToNoise(platform::Vector3 noisePosition) {
  if (IgnoresNoise()) return;
  // The old job must stop before the new step begins, or the stop would cancel the walk to the
  // noise.
  StopDoSomeJob();
  PatrolStep(noisePosition, true);
}

void PatrollingEnemyController::StopDoSomeJob() {
  RunningEnemyController::StopDoSomeJob();
  KillTurn();
}

void PatrollingEnemyController::OnSpawnPointReturn() {
  RunningEnemyController::OnSpawnPointReturn();
  if (!patrolPoints.empty()) StartPatrolPause();
}

void PatrollingEnemyController::Capture() {
  if (isCaptured) return;
  // Clears the speed left from walking, so the body does not drift on while held.
  if (platform::Rigidbody* rb = mainRb.Get()) rb->SetVelocity(platform::Vector3::Zero());
  RunningEnemyController::Capture();
  KillTurn();
  if (platform::NavMeshAgent* ag = agent.Get()) ag->SetEnabled(false);
  // As a solid collider instead of a trigger, the hitbox can now bump into things.
  if (platform::Collider* c = hitbox.Get()) c->SetTrigger(false);
  PlayAnimationByAnimatorTrigger(kFloating, false);
  Stop();
  StopDoSomeJob();
}

void PatrollingEnemyController::Push() {
  // The limbs take over the physics here. The hitbox and the main body are then switched off
  // below, so that they do not work against the ragdoll, and the enemy is already dead when the
  // base class performs the throw.
  if (RagdollController* ragdoll = ragDollController.Get()) ragdoll->EnableRagDoll();
  KillEnemy();
  if (platform::Collider* c = hitbox.Get()) c->SetEnabled(false);
  if (platform::Rigidbody* rb = mainRb.Get()) rb->isKinematic = true;
  CaptureObjectBase::Push();
}

void PatrollingEnemyController::KillEnemy() {
  // Read before the base call, which may change it, so that a repeated kill makes no second death
  // noise.
  const bool wasDead = _isDead;
  RunningEnemyController::KillEnemy();
  // OnPatrolPauseEnd tests only for a chase before GoHome, so a pending pause must not fire on a
  // dead enemy.
  _currentTimer.reset();
  StopDoSomeJob();
  DropArrivalListener();
  if (wasDead) return;
  // The body calls the others over, and stays heard after it leaves their zones.
  if (_noiseCreator) {
    _noiseCreator->CreateNoise();
    _noiseCreator->MakeCheckable();
  }
}

void PatrollingEnemyController::ResetCaptureProgress() {
  CaptureObjectBase::ResetCaptureProgress();
}

}  // namespace game::enemies

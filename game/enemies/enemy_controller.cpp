/*
 * Runs an enemy's life from registration to its single death, and keeps the player from standing
 * inside it. Awake checks the level data, hooks up puzzle objects and joins the scene's registry;
 * Start then picks the main collider. A hard enough collision leads to KillEnemy, which other code
 * can also call directly. KillEnemy switches the body from animation to ragdoll before it tells
 * the listeners, so they see an enemy that is already dead.
 */
#include "game/enemies/enemy_controller.h"

#include <algorithm>

#include "game/enemies/enemy_manager.h"
#include "game/enemies/ragdoll_controller.h"
#include "game/enemies/slow_motion.h"
#include "game/flow/i_stage_puzzle_object.h"
#include "game/flow/level_data_checks.h"
#include "game/player/player_controller.h"
#include "platform/animation/animator.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/material_tweens.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"

namespace game::enemies {

using game::flow::RequireNonNegative;

void EnemyController::Reflect(platform::TypeBuilder<EnemyController>& t) {
  t.Base<game::capture::CaptureObjectBase>()
      .Field("onEnemyDead", &EnemyController::onEnemyDead)
      .Field("deathVfx", &EnemyController::deathVfx)
      .Field("animator", &EnemyController::animator)
      .Field("mainCollider", &EnemyController::mainCollider)
      .Field("ragDollController", &EnemyController::ragDollController)
      .Field("parentRb", &EnemyController::parentRb)
      .Field("deadColor", &EnemyController::deadColor)
      .Field("penetrationLerpAmount", &EnemyController::penetrationLerpAmount)
      .Field("isActive", &EnemyController::isActive)
      .Field("minImpulseForceToDie", &EnemyController::minImpulseForceToDie)
      .Operation("KillEnemy", &EnemyController::KillEnemy)
      .Operation("Disable", &EnemyController::Disable)
      .Operation("Enable", &EnemyController::Enable);
}

void EnemyController::Awake() {
  CaptureObjectBase::Awake();
  // A negative threshold would kill at every touch, a broken rate would move the player to nowhere.
  RequireNonNegative("EnemyController", gameObject(), "minImpulseForceToDie", minImpulseForceToDie, 1);
  RequireNonNegative("EnemyController", gameObject(), "penetrationLerpAmount", penetrationLerpAmount, 1);
  CollectPuzzleObjects();
  EnemyManager::RegisterInScene(*this);
}

void EnemyController::Start() {
  CaptureObjectBase::Start();
  // Whatever level data put here is overwritten by the collider found on this object. Code that
  // needs the main collider must therefore wait until Start has run.
  mainCollider.Reset(GetComponent<platform::Collider>());
}

void EnemyController::CollectPuzzleObjects() {
  for (game::flow::IStagePuzzleObject* object :
       GetComponentsInChildren<game::flow::IStagePuzzleObject>(true)) {
    auto* component = dynamic_cast<platform::Component*>(object);
    if (!component) continue;
    // The listener holds a Ref to the component and casts again when the enemy dies, so an object
    // destroyed before then is skipped instead of being reached through a stale pointer.
    platform::Ref<platform::Component> held(component);
    onEnemyDead.AddListener([held] {
      if (auto* o = dynamic_cast<game::flow::IStagePuzzleObject*>(held.Get())) o->AppearObject(true);
    });
  }
}

void EnemyController::OnTriggerStay(platform::Collider& other) {
  auto* cc = other.GetComponent<platform::CharacterController>();
  platform::Collider* body = mainCollider.Get();
  // KillEnemy disables the main collider, so this check also stops a dead enemy from pushing the
  // player.
  if (!cc || !body || !body->IsActiveAndEnabled()) return;
  const platform::Transform& bt = body->transform();
  const platform::Transform& ct = cc->transform();
  platform::Vector3 direction;
  float distance = 0;
  if (!platform::Physics::ComputePenetration(*body, bt.Position(), bt.Rotation(), *cc, ct.Position(),
                                             ct.Rotation(), direction, distance))
    return;
  // The share of the overlap removed in this call. With penetrationLerpAmount 1 and a 0.02 s step
  // it is 2 percent; the clamp to 1 keeps a long step or a large rate from moving the player
  // further than the overlap.
  const float t = std::clamp(penetrationLerpAmount * platform::Time::DeltaTime(), 0.0f, 1.0f);
  // The separation is computed for the enemy's body, so it is negated to move the character
  // instead.
  cc->Move(-(direction * distance) * t);
}

void EnemyController::OnCollisionEnter(const platform::Collision& collision) {
  // The captured test stands only here. KillEnemy itself checks nothing but _isDead, so a direct
  // call kills a captured enemy too.
  if (isCaptured || _isDead) return;
  if (!collision.ImpulseExceeds(minImpulseForceToDie, /*inclusive=*/true)) return;
  RequestSlowMo(transform().Position());
  // The kill comes before the push because KillEnemy is what enables the ragdoll. The push needs a
  // rigidbody on the other side, so a hard hit against plain scenery kills without adding force.
  KillEnemy();
  if (platform::Rigidbody* other = collision.rigidbody)
    if (RagdollController* ragdoll = ragDollController.Get())
      ragdoll->AddRagDollForce(other->Velocity(), collision.impulse.Magnitude());
}

void EnemyController::KillEnemy() {
  if (_isDead) return;
  if (platform::Animator* a = animator.Get()) a->SetEnabled(false);
  // Set before the events below are raised, so a listener that calls KillEnemy again returns at
  // once and the death is not reported twice.
  _isDead = true;
  if (RagdollController* ragdoll = ragDollController.Get()) ragdoll->EnableRagDoll();
  if (platform::Collider* c = mainCollider.Get()) c->SetEnabled(false);
  if (platform::ParticleSystem* vfx = deathVfx.Get()) vfx->Play();
  GreyOut();
  // Level data listeners, puzzle objects and the enemy manager hear of the death here, before the
  // listeners of OnLiveEnd do.
  onEnemyDead.Invoke();
  _onLiveEnd.Invoke();
}

void EnemyController::GreyOut() {
  for (platform::Renderer* renderer : GetComponentsInChildren<platform::Renderer>()) {
    platform::Material& material = renderer->Material();
    if (!material.HasProperty(kBaseColor)) continue;
    platform::DoColor(material, deadColor, kBaseColor, kGreyOutDuration)->SetDelay(kGreyOutDelay);
  }
}

void EnemyController::PlayAnimationByAnimatorTrigger(const std::string& triggerKey, bool checkSameKey) {
  if (checkSameKey && triggerKey == _currentAnimationKey) return;
  // The key is remembered even when there is no animator to receive it. Triggers set on the
  // animator directly do not pass through here, so checkSameKey knows nothing of them.
  _currentAnimationKey = triggerKey;
  if (platform::Animator* a = animator.Get()) a->SetTrigger(triggerKey);
}

}  // namespace game::enemies

#pragma once
// What every enemy shares: a capturable object (capture defaults of the base) with a ragdoll that dies once.
// Death (KillEnemy): the animator and main collider go off, the ragdoll goes on, the death effect plays, the
// materials fade to deadColor (0.5 s after 1.5 s), then onEnemyDead and OnLiveEnd are raised; later kills
// return at once. A collision at or above minImpulseForceToDie kills a free, living enemy (never a captured
// one) and pushes its ragdoll along the other body's velocity. While the player's character controller
// overlaps one of the enemy's triggers it is eased out of the enemy's main collider. Hidden puzzle objects
// among the children appear and leave the enemy when it dies.
//
// The enemy registers itself with the scene's EnemyManager at creation, so the registry sees it whatever
// the order of the scene file. Subclasses (running, patrolling enemies) extend the overridable steps; this
// class alone is a standing enemy that only dies.
#include <string>

#include "game/capture/capture_object_base.h"
#include "game/destructibles/i_spawn.h"
#include "platform/core/event.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"

namespace platform {
class Animator;
class Collider;
class ParticleSystem;
class Rigidbody;
}  // namespace platform

namespace game::player {
class PlayerController;
}

namespace game::enemies {

class RagdollController;

class EnemyController : public game::capture::CaptureObjectBase, public game::destructibles::ISpawn {
 public:
  static constexpr const char* kBaseColor = "_BaseColor";
  static constexpr float kGreyOutDelay = 1.5f;
  static constexpr float kGreyOutDuration = 0.5f;

  platform::EventList<> onEnemyDead;                     // level data
  platform::Ref<platform::ParticleSystem> deathVfx;      // level data
  platform::Ref<platform::Animator> animator;            // level data
  platform::Ref<platform::Collider> mainCollider;        // replaced before the first frame
  platform::Ref<RagdollController> ragDollController;    // level data
  platform::Ref<platform::Rigidbody> parentRb;           // level data
  platform::Color deadColor{0.5f, 0.5f, 0.5f, 1};        // level data
  float penetrationLerpAmount = 1;                       // level data, per second
  bool isActive = true;                                  // level data
  float minImpulseForceToDie = 1;                        // level data, N s
  platform::Ref<game::player::PlayerController> Player;  // set by subclasses

  static void Reflect(platform::TypeBuilder<EnemyController>& t);

  void Awake() override;
  void Start() override;
  void Update() override {}
  void OnTriggerStay(platform::Collider& other) override;
  void OnCollisionEnter(const platform::Collision& collision) override;

  virtual void KillEnemy();
  virtual void Disable() { isActive = false; }
  virtual void Enable() { isActive = true; }

  // Sets the animator trigger, unless checkSameKey and it is the one set last through here.
  void PlayAnimationByAnimatorTrigger(const std::string& triggerKey, bool checkSameKey);

  bool IsDead() const { return _isDead; }
  RagdollController* GetRagdollController() const { return ragDollController.Get(); }
  platform::Rigidbody* ParentRb() const { return parentRb.Get(); }
  const std::string& CurrentAnimationKey() const { return _currentAnimationKey; }

  // ISpawn
  platform::Event<>& OnLiveEnd() override { return _onLiveEnd; }

 protected:
  void GreyOut();

  bool _isDead = false;
  std::string _currentAnimationKey;

 private:
  void CollectPuzzleObjects();
  platform::Event<> _onLiveEnd;
};

}  // namespace game::enemies

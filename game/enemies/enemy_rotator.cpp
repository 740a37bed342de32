/*
 * Swings a standing enemy between two headings until it dies. Start checks the timings, listens
 * for the death and schedules StartLoop after the delay. StartLoop builds one full swing as a
 * tween sequence and calls itself again on completion. The _stopped flag and the kill of the
 * sequence together end the loop, whichever stage it is in.
 */
#include "game/enemies/enemy_rotator.h"

#include "game/enemies/enemy_controller.h"
#include "game/flow/level_data_checks.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tweens.h"
#include "toolkit/timing/j_tween.h"

namespace game::enemies {

using game::flow::RequireNonNegative;

void EnemyRotator::Reflect(platform::TypeBuilder<EnemyRotator>& t) {
  t.Field("startDelay", &EnemyRotator::startDelay)
      .Field("rotateAngle", &EnemyRotator::rotateAngle)
      .Field("rotateTime", &EnemyRotator::rotateTime)
      .Field("rotateDelay", &EnemyRotator::rotateDelay)
      .Field("fieldOfView", &EnemyRotator::fieldOfView)
      .Field("enemyAnimator", &EnemyRotator::enemyAnimator);
}

void EnemyRotator::Start() {
  RequireNonNegative("EnemyRotator", gameObject(), "startDelay", startDelay, 0);
  RequireNonNegative("EnemyRotator", gameObject(), "rotateTime", rotateTime, 0.25f);
  RequireNonNegative("EnemyRotator", gameObject(), "rotateDelay", rotateDelay, 0.2f);
  if (EnemyController* enemy = GetComponent<EnemyController>()) {
    _enemyController.Reset(enemy);
    _deathListener = enemy->onEnemyDead.AddListener([this] { OnEnemyDead(); });
    // KillEnemy raises its event only once, so an enemy that died before this listener was added
    // would never report it.
    if (enemy->IsDead()) _stopped = true;
  }
  toolkit::timing::JTween::DoAfter(
      startDelay, [this] { StartLoop(); }, this);
}

void EnemyRotator::OnDestroy() {
  // The callbacks in the sequence capture this component by raw pointer, so the sequence must not
  // outlive it.
  rotateSequence.Kill();
  if (EnemyController* enemy = _enemyController.Get()) enemy->onEnemyDead.RemoveListener(_deathListener);
}

void EnemyRotator::SetTurnTrigger() {
  if (platform::Animator* a = enemyAnimator.Get()) a->SetTrigger("Turn");
}

void EnemyRotator::StartLoop() {
  // Catches a death during the start delay, when there is no sequence yet for OnEnemyDead to kill.
  if (_stopped) return;
  platform::Transform& t = transform();
  // One swing with the default values lasts 0.2 + 0.25 + 0.2 + 0.25 = 0.9 seconds. The second turn
  // uses the negated angle, so each swing ends at the heading it began with.
  rotateSequence =
      platform::Tweens::NewSequence()
          ->AppendInterval(rotateDelay)
          ->AppendCallback([this] { SetTurnTrigger(); })
          ->Append(platform::Tweens::RotateBy(t, rotateAngle, platform::Vector3::Up(), rotateTime))
          ->AppendInterval(rotateDelay)
          ->AppendCallback([this] { SetTurnTrigger(); })
          ->Append(platform::Tweens::RotateBy(t, -rotateAngle, platform::Vector3::Up(), rotateTime))
          ->OnComplete([this] { StartLoop(); });
}

void EnemyRotator::OnEnemyDead() {
  // The flag is set as well as the sequence killed, because a delayed StartLoop may still be
  // pending.
  _stopped = true;
  rotateSequence.Kill();
  if (platform::GameObject* fan = fieldOfView.Get()) fan->SetActive(false);
}

}  // namespace game::enemies

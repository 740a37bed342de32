/*
 * Poses the object from one global wave value on each late update, so all followers bend in step.
 */
#include "game/enemies/claw_bend_follower.h"

#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_manager.h"
#include "platform/core/transform.h"
#include "platform/render/shader.h"

namespace game::enemies {

void ClawBendFollower::Reflect(platform::TypeBuilder<ClawBendFollower>& t) {
  t.Field("axis", &ClawBendFollower::axis).Field("maxAngle", &ClawBendFollower::maxAngle);
}

void ClawBendFollower::Start() {
  _rest = transform().LocalRotation();
  _enemy.Reset(GetComponentInParent<EnemyController>(true));
}

void ClawBendFollower::LateUpdate() {
  if (EnemyController* enemy = _enemy.Get(); enemy && enemy->IsDead()) return;
  const float bend = platform::Shader::GetGlobalFloat(EnemyManager::kClawBend);
  // Computed from the start pose, not the current one, so the turns do not add up: a wave of 0.5
  // with maxAngle 60 gives 30 degrees.
  transform().SetLocalRotation(_rest * platform::Quaternion::AngleAxis(bend * maxAngle, axis));
}

}  // namespace game::enemies

/*
 * Switches an enemy's lock marker off once the enemy dies or is captured. Awake adds one callback
 * to both events, and OnDestroy removes both.
 */
#include "game/enemies/enemy_auto_lock.h"

#include "game/enemies/enemy_controller.h"
#include "platform/core/game_object.h"

namespace game::enemies {

void EnemyAutoLock::Awake() {
  AutoLock::Awake();
  EnemyController* enemy = GetComponentInParent<EnemyController>(true);
  if (!enemy) return;
  _enemyController.Reset(enemy);
  // The callback holds a reference instead of a raw this, so a call after the marker is gone does
  // nothing.
  platform::Ref<EnemyAutoLock> self(this);
  auto off = [self] {
    if (EnemyAutoLock* marker = self.Get()) marker->SwitchOff();
  };
  _deadListener = enemy->onEnemyDead.AddListener(off);
  _capturedListener = enemy->onCaptured.AddListener(off);
}

void EnemyAutoLock::OnDestroy() {
  if (EnemyController* enemy = _enemyController.Get()) {
    enemy->onEnemyDead.RemoveListener(_deadListener);
    enemy->onCaptured.RemoveListener(_capturedListener);
  }
}

}  // namespace game::enemies

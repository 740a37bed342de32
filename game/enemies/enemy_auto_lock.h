#pragma once
// The auto-lock marker of an enemy: it switches itself off when its enemy dies or is captured.
#include "game/capture/auto_lock.h"

namespace game::enemies {

class EnemyController;

class EnemyAutoLock : public game::capture::AutoLock {
 public:
  static void Reflect(platform::TypeBuilder<EnemyAutoLock>& t) { t.Base<game::capture::AutoLock>(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  platform::Ref<EnemyController> _enemyController;
  int _deadListener = 0;
  int _capturedListener = 0;
};

}  // namespace game::enemies

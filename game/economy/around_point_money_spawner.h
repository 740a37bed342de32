#pragma once
// Throws a fan of coins out of the box that `spawnPoint`'s scale describes, a moment after it is asked:
// each coin appears, jumps `distance` along the ground and may be collected near the end of its jump.
#include "game/economy/money_spawner_base.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_handle.h"

namespace game::economy {

class AroundPointMoneySpawner : public MoneySpawnerBase {
 public:
  // Level data.
  float stepDuration = 5;  // seconds of each jump; also its height
  float stepPercentAllowCollect = 0.85f;
  float delayBetweenSteps = 0.1f;
  float startDelay = 1.5f;
  float distance = 2;
  float rotationOffset = 90;  // degrees: direction of the first coin's jump
  platform::Ease stepEase = platform::Ease::Linear;
  float maxAngle = 360;

  static void Reflect(platform::TypeBuilder<AroundPointMoneySpawner>& t);

  void SpawnMoney() override;
  void ResetMoney() { DestroySpawnedMoneys(); }
  void OnDestroy() override;

  // Direction of coin i of `count`, degrees: alternating either side of the offset, spreading with i.
  static float JumpDirection(int i, int count, float maxAngle, float rotationOffset);

 private:
  platform::TweenHandle _pending;
  platform::TweenHandle _sequence;
};

}  // namespace game::economy

/*
 * Clears the previous coins, waits out a delay, then copies new coins at random places in a box
 * and sends them jumping outwards one after another. SpawnMoney fixes the box and schedules the
 * work; the delayed callback raises the base class's event, creates the coins hidden and locked,
 * and puts their jumps and unlock callbacks on one sequence. Two tween handles let OnDestroy stop
 * whichever stage is running.
 */
#include "game/economy/around_point_money_spawner.h"

#include <cmath>
#include <numbers>

#include "game/economy/money_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"

namespace game::economy {

void AroundPointMoneySpawner::Reflect(platform::TypeBuilder<AroundPointMoneySpawner>& t) {
  t.Base<MoneySpawnerBase>()
      .Field("stepDuration", &AroundPointMoneySpawner::stepDuration)
      .Field("stepPercentAllowCollect", &AroundPointMoneySpawner::stepPercentAllowCollect)
      .Field("delayBetweenSteps", &AroundPointMoneySpawner::delayBetweenSteps)
      .Field("startDelay", &AroundPointMoneySpawner::startDelay)
      .Field("distance", &AroundPointMoneySpawner::distance)
      .Field("rotationOffset", &AroundPointMoneySpawner::rotationOffset)
      .Field("stepEase", &AroundPointMoneySpawner::stepEase)
      .Field("maxAngle", &AroundPointMoneySpawner::maxAngle)
      .Operation("ResetMoney", &AroundPointMoneySpawner::ResetMoney);
}

// With count 4, maxAngle 360 and offset 90, coins 0 to 3 get 90, 45, 180 and -45 degrees. The
// count must not be zero, which SpawnMoney rules out before it gets here.
float AroundPointMoneySpawner::JumpDirection(int i, int count, float maxAngle, float rotationOffset) {
  const float side = i % 2 == 0 ? 1.0f : -1.0f;
  return maxAngle / static_cast<float>(count) * static_cast<float>(i) * side * 0.5f + rotationOffset;
}

void AroundPointMoneySpawner::SpawnMoney() {
  DestroySpawnedMoneys();
  platform::Transform* point = spawnPoint.Get();
  if (!point || moneyCount <= 0) return;
  const platform::Vector3 scale = point->LossyScale();
  const platform::Vector3 centre = point->Position();
  // The random factors run from -1 to 1, so the scale acts as a half-size: a scale.x of 2 gives a
  // box 4 wide. The axes are captured by value, so moving the point during the delay does not
  // shift the box.
  const platform::Vector3 right = point->Right() * scale.x;
  const platform::Vector3 forward = point->Forward() * scale.z;
  const platform::Vector3 up = point->Up() * scale.y;
  // Drops a call still waiting from an earlier request, so asking twice within startDelay gives
  // one fan.
  _pending.Kill();
  // Tied to this spawner: a restart within the delay destroys it, and with it the pending spawn.
  _pending = platform::Tweens::DelayedCall(startDelay, [this, centre, right, forward, up] {
               MoneySpawnerBase::SpawnMoney();
               platform::Sequence* sequence = platform::Tweens::NewSequence();
               sequence->SetTarget(&gameObject());
               float d = 0;
               for (int i = 0; i < moneyCount; ++i) {
                 const float u = platform::Random::Range(-1.0f, 1.0f);
                 const float v = platform::Random::Range(-1.0f, 1.0f);
                 const float w = platform::Random::Range(-1.0f, 1.0f);
                 const platform::Vector3 p = centre + right * u + forward * v + up * w;
                 MoneyController* coin = CopyCoin(p, platform::Random::Rotation(), nullptr);
                 if (!coin) return;
                 // Cleared on the copy because the coin's own Awake sets this flag to true.
                 coin->SetIsCanBeCollected(false);
                 coin->gameObject().SetActive(false);
                 const float theta = JumpDirection(i, moneyCount, maxAngle, rotationOffset) *
                                     std::numbers::pi_v<float> / 180.0f;
                 // Sine feeds x and cosine feeds z, so 0 degrees points along world +Z and 90
                 // along +X. Every coin lands at the height of the box centre, whatever height it
                 // started from.
                 const platform::Vector3 target(p.x + std::sin(theta) * distance, centre.y,
                                                p.z + std::cos(theta) * distance);
                 // The callbacks hold a reference they check, since the coin may be destroyed
                 // before they run.
                 platform::Ref<MoneyController> ref(coin);
                 platform::Tween* jump =
                     platform::Tweens::Jump(coin->transform(), target, stepDuration, 1, stepDuration)
                         ->SetEase(stepEase)
                         ->SetDelay(delayBetweenSteps)
                         ->OnStart([ref] {
                           if (MoneyController* c = ref.Get()) c->gameObject().SetActive(true);
                         });
                 sequence->Insert(d, jump);
                 // Timed from d, without the jump's own delay: with the defaults coin 0 unlocks at
                 // 5 * 0.85 = 4.25 s and coin 1 at 4.35 s.
                 sequence->InsertCallback(d + stepDuration * stepPercentAllowCollect, [ref] {
                   if (MoneyController* c = ref.Get()) c->SetIsCanBeCollected(true);
                 });
                 d += delayBetweenSteps;
               }
               _sequence = sequence;
             })->SetTarget(&gameObject());
}

void AroundPointMoneySpawner::OnDestroy() {
  // The delayed call captures this, so it must not outlive the component.
  _pending.Kill();
  _sequence.Kill();
}

}  // namespace game::economy

/*
 * Prepares hidden coins on an arc around a breakable object and throws them outwards when it
 * breaks. Awake decides whether this spawner stays, creates the coins and subscribes to the
 * destruct event; SpitOut later walks the same coin list and recomputes each angle from its index.
 */
#include "game/economy/destructible_object_money_spawner.h"

#include <cmath>
#include <numbers>

#include "game/destructibles/i_destructible.h"
#include "game/economy/money_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"

namespace game::economy {

void DestructibleObjectMoneySpawner::Reflect(platform::TypeBuilder<DestructibleObjectMoneySpawner>& t) {
  t.Base<MoneySpawnerBase>()
      .Field("moneySpawnChance", &DestructibleObjectMoneySpawner::moneySpawnChance)
      .Field("spittingForce", &DestructibleObjectMoneySpawner::spittingForce)
      .Field("spawnDistance", &DestructibleObjectMoneySpawner::spawnDistance)
      .Field("angle", &DestructibleObjectMoneySpawner::angle);
}

// Divides by the count, not count - 1, so a full circle does not put the last coin on the first: 4
// coins over 360 degrees sit at 0, 90, 180 and 270. Called only from loops over coins, so
// moneyCount is not zero there.
float DestructibleObjectMoneySpawner::Phi(int i) const {
  return angle * std::numbers::pi_v<float> / 180.0f / static_cast<float>(moneyCount) * static_cast<float>(i);
}

void DestructibleObjectMoneySpawner::Awake() {
  const int draw = platform::Random::Range(0, 101);
  _destructible = gameObject().GetComponent<game::destructibles::IDestructible>();
  if (!_destructible || !CarriesCoins(moneySpawnChance, draw)) {
    platform::Destroy(this);
    // Nothing was subscribed on this path, and the null makes OnDestroy skip the removal.
    _destructible = nullptr;
    return;
  }
  // The raw interface pointer cannot tell when its object is gone; this reference can, and
  // OnDestroy consults it before touching the event.
  _destructibleLife.Reset(dynamic_cast<platform::Object*>(_destructible));
  SpawnMoney();
  _destructible->OnDestruct().Add(this, &DestructibleObjectMoneySpawner::SpitOut);
}

void DestructibleObjectMoneySpawner::OnDestroy() {
  if (_destructible && _destructibleLife)
    _destructible->OnDestruct().Remove(this, &DestructibleObjectMoneySpawner::SpitOut);
}

void DestructibleObjectMoneySpawner::SpawnMoney() {
  if (moneyCount <= 0) return;
  const platform::Vector3 o = transform().Position();
  for (int i = 0; i < moneyCount; ++i) {
    const float phi = Phi(i);
    const platform::Vector3 at(o.x + std::sin(phi) * spawnDistance, o.y, o.z + std::cos(phi) * spawnDistance);
    MoneyController* coin = CopyCoin(at, platform::Quaternion::Identity(), spawnPoint.Get());
    if (!coin) return;
    coin->transform().SetPosition(at);
    coin->gameObject().SetActive(false);
  }
}

void DestructibleObjectMoneySpawner::SpitOut() {
  const platform::Vector3 o = transform().Position();
  const platform::Vector3 s = spawnPoint ? spawnPoint->Position() : o;
  // Vanished coins are skipped but keep their slot, so i still gives the angle used in SpawnMoney.
  for (int i = 0; i < static_cast<int>(_spawnedMoneys.size()); ++i) {
    MoneyController* coin = _spawnedMoneys[i].Get();
    if (!coin) continue;
    const float phi = Phi(i);
    // Detached before waking, as a coin left under the parent would share its deactivation or
    // destruction.
    coin->transform().SetParent(nullptr, true);
    coin->gameObject().SetActive(true);
    if (platform::Rigidbody* rb = coin->MoneyRb()) {
      // Without an offset between o and s, a coin at 90 degrees and a spittingForce of (100, 200,
      // 100) gets about (100, 200, 0). The y force is added, not multiplied.
      rb->AddForce(platform::Vector3((o.x + std::sin(phi) - s.x) * spittingForce.x,
                                     (o.y - s.y) + spittingForce.y,
                                     (o.z + std::cos(phi) - s.z) * spittingForce.z));
    }
  }
}

}  // namespace game::economy

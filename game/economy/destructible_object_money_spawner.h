#pragma once
// Hides coins inside a breakable object and spits them out when it breaks. Whether the object carries
// coins is drawn once at creation: a spawner that loses the draw, or sits on something that cannot
// break, removes itself.
#include "game/economy/money_spawner_base.h"
#include "platform/math/vector.h"

namespace game::destructibles {
class IDestructible;
}

namespace game::economy {

class DestructibleObjectMoneySpawner : public MoneySpawnerBase {
 public:
  // Level data.
  int moneySpawnChance = 100;  // percent
  platform::Vector3 spittingForce;
  float spawnDistance = 15;
  float angle = 360;  // degrees

  static void Reflect(platform::TypeBuilder<DestructibleObjectMoneySpawner>& t);

  void Awake() override;
  void OnDestroy() override;
  void SpawnMoney() override;

  // The draw r is uniform over 0..100: a chance of c carries coins in c + 1 of the 101 outcomes.
  static bool CarriesCoins(int chance, int draw) { return chance >= draw; }

 private:
  void SpitOut();
  float Phi(int i) const;

  game::destructibles::IDestructible* _destructible = nullptr;
  platform::Ref<platform::Object> _destructibleLife;
};

}  // namespace game::economy

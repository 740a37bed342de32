/*
 * Holds what coin spawners share: the level data, the list of coins made so far, and the helpers
 * that copy a coin into that list or destroy those listed. Derived spawners decide where and when
 * coins appear.
 */
#include "game/economy/money_spawner_base.h"

#include "game/economy/money_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/scene/resources.h"

namespace game::economy {

void MoneySpawnerBase::Reflect(platform::TypeBuilder<MoneySpawnerBase>& t) {
  t.Field("onMoneySpawn", &MoneySpawnerBase::onMoneySpawn)
      .Field("moneyPrefab", &MoneySpawnerBase::moneyPrefab)
      .Field("spawnPoint", &MoneySpawnerBase::spawnPoint)
      .Field("moneyCount", &MoneySpawnerBase::moneyCount)
      .Operation("SpawnMoney", &MoneySpawnerBase::SpawnMoney);
}

// Makes no coins itself; a derived spawner that overrides this must call it for the event to be
// raised.
void MoneySpawnerBase::SpawnMoney() {
  onMoneySpawn.Invoke();
}

void MoneySpawnerBase::DestroySpawnedMoneys() {
  for (auto& coin : _spawnedMoneys)
    if (MoneyController* c = coin.Get()) platform::Destroy(&c->gameObject());
  _spawnedMoneys.clear();
}

MoneyController* MoneySpawnerBase::CopyCoin(platform::Vector3 position, platform::Quaternion rotation,
                                            platform::Transform* parent) {
  platform::GameObject* tpl = moneyPrefab.empty() ? nullptr : platform::Resources::Load(moneyPrefab);
  MoneyController* source = tpl ? tpl->GetComponent<MoneyController>() : nullptr;
  // Covers an empty path, a failed load and a template without a coin component. Callers stop at
  // the first null, so a bad path logs once per spawn rather than once per coin.
  if (!source) {
    platform::Log::Error(gameObject().Name() + ": field moneyPrefab '" + moneyPrefab +
                         "' is not a coin template; no coins are spawned");
    return nullptr;
  }
  platform::GameObject* copy = platform::Instantiate(*tpl, position, rotation, parent);
  auto* coin = copy ? copy->GetComponent<MoneyController>() : nullptr;
  // Appended in creation order, which index-based users of the list rely on.
  if (coin) _spawnedMoneys.emplace_back(coin);
  return coin;
}

}  // namespace game::economy

#pragma once
// Lays out coins copied from a template. Spawners own their coins until they are collected or destroyed;
// coins already gone are skipped.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game::economy {

class MoneyController;

class MoneySpawnerBase : public platform::Component {
 public:
  // Level data.
  platform::EventList<> onMoneySpawn;
  std::string moneyPrefab;  // template path of the coin
  platform::Ref<platform::Transform> spawnPoint;
  int moneyCount = 0;

  static void Reflect(platform::TypeBuilder<MoneySpawnerBase>& t);

  virtual void SpawnMoney();
  const std::vector<platform::Ref<MoneyController>>& SpawnedMoneys() const { return _spawnedMoneys; }

 protected:
  void DestroySpawnedMoneys();
  // A live copy of the coin template, or none (with a log line) when the template is missing.
  MoneyController* CopyCoin(platform::Vector3 position, platform::Quaternion rotation,
                            platform::Transform* parent);

  std::vector<platform::Ref<MoneyController>> _spawnedMoneys;
};

}  // namespace game::economy

#pragma once
// The level's enemy registry: every enemy of the scene, inactive ones included, whatever the order of the
// scene file (enemies register themselves at creation and the manager also searches the scene at its creation
// and once more before its first frame, which takes in rooms generated in between). From its first frame on
// only enemies made by spawners join (Join); deaths before that frame are not counted. Each counted death
// raises OnSomeEnemyIsDead after the count went up. Every frame it publishes the "_ClawBend" triangle wave
// (clawingSpeed cycles per second, between -0.35 and 0.75) as a global shader float.
#include <vector>

#include "game/flow/i_enemy_manager.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"

namespace platform {
class GameObject;
}

namespace game::enemies {

class EnemyController;

class EnemyManager : public platform::Component, public game::flow::IEnemyManager {
 public:
  static constexpr const char* kClawBend = "_ClawBend";

  platform::Event<> OnSomeEnemyIsDead;
  platform::Ref<platform::GameObject> comboManager;  // level data: carries the combo counter
  int clawingSpeed = 2;                              // level data, cycles per second
  std::vector<platform::Ref<EnemyController>> enemies;

  static void Reflect(platform::TypeBuilder<EnemyManager>& t);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // IEnemyManager
  int TotalNumberOfEnemies() const override { return static_cast<int>(enemies.size()); }
  int DeadEnemiesCount() const override { return deadEnemiesCount; }
  platform::Event<>& OnSomeEnemyIsDeadEvent() override { return OnSomeEnemyIsDead; }

  // Lists an enemy once; ignored from the manager's first frame on.
  void Register(EnemyController& enemy);
  // Registers an enemy with the manager of its scene, if there is one yet.
  static void RegisterInScene(EnemyController& enemy);
  // Lists an enemy made during play (a spawner's) and counts its death, even after the first frame.
  void Join(EnemyController& enemy);
  static void JoinInScene(EnemyController& enemy);

  // The wave at u = game time × clawingSpeed.
  static float ClawBend(float u);
  static float Remap(float s, float fromRangeStart, float fromRangeEnd, float toRangeStart, float toRangeEnd);

 private:
  void SearchScene();
  void SetDeadEnemiesCount(int count, const EnemyController& enemy);
  void HandleEnemyDead(EnemyController& enemy);
  void SubscribeDeath(EnemyController& enemy);
  static EnemyManager* SceneManager();

  int deadEnemiesCount = 0;
  bool _listClosed = false;
  struct Subscription {
    platform::Ref<EnemyController> enemy;
    int id = 0;
  };
  std::vector<Subscription> _subscriptions;
};

// Where the wave goes: the global shader float every enemy material can read.
void PublishClawBend(float value);

}  // namespace game::enemies

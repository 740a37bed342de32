#pragma once
// A mission goal that counts enemy deaths reported by the level's enemy registry; the count is stored when
// the level is won. Without references in the level data it uses the scene's game manager and the enemy
// registry that manager holds.
#include "game/flow/game_manager.h"
#include "game/flow/i_enemy_manager.h"
#include "game/missions/mission_description.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"

namespace game::missions {

class EnemiesDestroyMission : public MissionDescription {
 public:
  platform::Ref<game::flow::IEnemyManager> enemyManager;  // level data
  platform::Ref<game::flow::GameManager> gameManager;     // level data

  static void Reflect(platform::TypeBuilder<EnemiesDestroyMission>& t);

  void Init() override;
  void OnDestroy() override;

 private:
  void OnSomeEnemyIsDead();
  void OnLevelComplete(int lvl);
  void Unsubscribe();

  platform::Ref<game::flow::IEnemyManager> _subscribedEnemies;
  platform::Ref<game::flow::GameManager> _subscribedGame;
};

}  // namespace game::missions

/*
 * Connects the mission count to the game's events: each enemy death advances it and winning the
 * level stores it. Init() picks the sources and subscribes, and OnDestroy() undoes that.
 */
#include "game/missions/enemies_destroy_mission.h"

#include "game/missions/mission_manager.h"

namespace game::missions {

void EnemiesDestroyMission::Reflect(platform::TypeBuilder<EnemiesDestroyMission>& t) {
  t.Base<MissionDescription>()
      .Field("enemyManager", &EnemiesDestroyMission::enemyManager)
      .Field("gameManager", &EnemiesDestroyMission::gameManager);
}

void EnemiesDestroyMission::Init() {
  // Loads the stored count first, so new deaths are added to it.
  MissionDescription::Init();
  // A second Init must not count each death twice.
  Unsubscribe();
  // References set in the level data win; the scene's game manager and its enemy registry only
  // fill the gaps. If a source is still absent, its event is not heard.
  game::flow::GameManager* gm = gameManager ? gameManager.Get() : MissionManager::FindGameManager();
  game::flow::IEnemyManager* enemies = enemyManager.Get();
  if (!enemies && gm) enemies = gm->enemyManager.Get();
  if (enemies) {
    enemies->OnSomeEnemyIsDeadEvent().Add(this, &EnemiesDestroyMission::OnSomeEnemyIsDead);
    _subscribedEnemies.Reset(enemies);
  }
  if (gm) {
    gm->OnLevelComplete.Add(this, &EnemiesDestroyMission::OnLevelComplete);
    _subscribedGame.Reset(gm);
  }
}

void EnemiesDestroyMission::OnDestroy() {
  Unsubscribe();
}

void EnemiesDestroyMission::Unsubscribe() {
  // Works on the remembered sources, since the public fields may be empty when a fallback was
  // used.
  if (game::flow::IEnemyManager* enemies = _subscribedEnemies.Get())
    enemies->OnSomeEnemyIsDeadEvent().Remove(this, &EnemiesDestroyMission::OnSomeEnemyIsDead);
  if (game::flow::GameManager* gm = _subscribedGame.Get())
    gm->OnLevelComplete.Remove(this, &EnemiesDestroyMission::OnLevelComplete);
  _subscribedEnemies.Reset();
  _subscribedGame.Reset();
}

void EnemiesDestroyMission::OnSomeEnemyIsDead() {
  UpdateProgress();
}

void EnemiesDestroyMission::OnLevelComplete(int /*lvl*/) {
  SaveProgress();
}

}  // namespace game::missions

/*
 * Counts money bags by listening to each bag found at Init; a pickup updates the progress and a
 * won level saves it. The mission manager calls Init before adding its own OnLevelComplete
 * handler, so the save here comes ahead of the reset there.
 */
#include "game/missions/money_mission.h"

#include "game/missions/mission_manager.h"
#include "platform/core/engine.h"

namespace game::missions {

void MoneyMission::Reflect(platform::TypeBuilder<MoneyMission>& t) {
  t.Base<MissionDescription>().Field("gameManager", &MoneyMission::gameManager);
}

void MoneyMission::Init() {
  MissionDescription::Init();
  Unsubscribe();
  GetMoneyBags();
  for (auto& bag : moneyBags)
    if (IMoneyBag* b = bag.Get()) {
      b->OnCollectEvent().Add(this, &MoneyMission::OnMoneyBagCollect);
      _subscribedBags.emplace_back(b);
    }
  // A game manager set in level data wins over the one found in the scene.
  game::flow::GameManager* gm = gameManager ? gameManager.Get() : MissionManager::FindGameManager();
  if (gm) {
    gm->OnLevelComplete.Add(this, &MoneyMission::OnLevelComplete);
    _subscribedGame.Reset(gm);
  }
}

void MoneyMission::GetMoneyBags() {
  for (IMoneyBag* bag : platform::FindObjectsOfType<IMoneyBag>()) moneyBags.emplace_back(bag);
}

void MoneyMission::OnDestroy() {
  Unsubscribe();
}

// Works from the recorded subscriptions; bags or a game manager already destroyed come back null
// and are passed over.
void MoneyMission::Unsubscribe() {
  for (auto& bag : _subscribedBags)
    if (IMoneyBag* b = bag.Get()) b->OnCollectEvent().Remove(this, &MoneyMission::OnMoneyBagCollect);
  _subscribedBags.clear();
  if (game::flow::GameManager* gm = _subscribedGame.Get())
    gm->OnLevelComplete.Remove(this, &MoneyMission::OnLevelComplete);
  _subscribedGame.Reset();
}

void MoneyMission::OnMoneyBagCollect() {
  UpdateProgress();
}

void MoneyMission::OnLevelComplete(int /*lvl*/) {
  SaveProgress();
}

}  // namespace game::missions

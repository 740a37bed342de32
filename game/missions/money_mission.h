#pragma once
// A mission goal that counts money bags picked up. The bags are those active when Init() runs; a bag
// activated later is never counted. The count is stored when the level is won.
#include <vector>

#include "game/flow/game_manager.h"
#include "game/missions/i_money_bag.h"
#include "game/missions/mission_description.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"

namespace game::missions {

class MoneyMission : public MissionDescription {
 public:
  platform::Ref<game::flow::GameManager> gameManager;  // level data
  std::vector<platform::Ref<IMoneyBag>> moneyBags;     // filled by Init()

  static void Reflect(platform::TypeBuilder<MoneyMission>& t);

  void Init() override;
  void OnDestroy() override;

 private:
  void OnMoneyBagCollect();
  void OnLevelComplete(int lvl);
  void GetMoneyBags();
  void Unsubscribe();

  std::vector<platform::Ref<IMoneyBag>> _subscribedBags;
  platform::Ref<game::flow::GameManager> _subscribedGame;
};

}  // namespace game::missions

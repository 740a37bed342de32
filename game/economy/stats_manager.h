#pragma once
// The level's money: coins add to it during one attempt (it starts at 0 with every scene load and is never
// stored). Also the stored wallet, the rope-upgrade values, and the invisible world anchors under the camera
// that collected coins and keycards fly to. One per level scene, next to the game manager.
#include <string>

#include "game/flow/i_stats_manager.h"
#include "game/flow/scene_singleton.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"

namespace platform {
class GameObject;
class RectTransform;
}  // namespace platform

namespace game::economy {

class RopeLevelBase;

class StatsManager : public game::flow::SceneSingleton<StatsManager>, public game::flow::IStatsManager {
 public:
  platform::Event<int> OnMoneyChange;  // the new level money

  // Level data.
  RopeLevelBase* ropeLevelBase = nullptr;
  bool disableScoreWindowSpawn = false;
  std::string moneyKey = "Money";

  static void Reflect(platform::TypeBuilder<StatsManager>& t);

  int LvlMoney() const override { return _lvlMoney; }
  // The stored wallet.
  int Money() const;
  void SetMoney(int value);

  void AddLevelMoney(int score) override;
  platform::Event<int>& OnMoneyChangeEvent() override { return OnMoneyChange; }
  int GetRopeLimit() const override;
  float GetRopeLength() const override;
  void ShowLevelMoney() override;

  // A new invisible anchor, 25 units in front of the main camera where `element` is drawn on screen, parented
  // to the camera so that it moves with it. The caller owns it. None without a main camera.
  platform::GameObject* GetWorldUIIconGameObject(platform::RectTransform& element) override;

  // The wallet key of the scene's stats manager, or the default without one.
  static std::string WalletKey();

 private:
  int _lvlMoney = 0;
};

}  // namespace game::economy

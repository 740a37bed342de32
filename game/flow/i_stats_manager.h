#pragma once
// The level's money and the rope values as coins, windows and the capture see them. StatsManager
// (game/economy) implements it; GameManager holds it typed. Level money starts at 0 with every scene.
#include "platform/core/event.h"

namespace platform {
class GameObject;
class RectTransform;
}  // namespace platform

namespace game::flow {

class IStatsManager {
 public:
  virtual ~IStatsManager() = default;
  virtual int LvlMoney() const = 0;
  // Adds to the level money and raises OnMoneyChange with the new total.
  virtual void AddLevelMoney(int score) = 0;
  virtual platform::Event<int>& OnMoneyChangeEvent() = 0;
  // A new invisible anchor in the world where `element` is drawn on screen, for things that fly to it.
  virtual platform::GameObject* GetWorldUIIconGameObject(platform::RectTransform& element) = 0;
  virtual int GetRopeLimit() const = 0;
  virtual float GetRopeLength() const = 0;
  // Writes the level money to the open score window's counter, if there is one.
  virtual void ShowLevelMoney() = 0;
};

}  // namespace game::flow

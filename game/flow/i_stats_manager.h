#pragma once
// The level's money as the flow sees it. StatsManager (game/economy) implements it; GameManager finds it in
// the scene so that its debug keys can add money without this module depending on the economy's.

namespace game::flow {

class IStatsManager {
 public:
  virtual ~IStatsManager() = default;
  virtual int LvlMoney() const = 0;
  virtual void AddLevelMoney(int score) = 0;
  // Writes the level money to the open score window's counter, if there is one.
  virtual void ShowLevelMoney() = 0;
};

}  // namespace game::flow

#pragma once
// A mission's goal and its presentation: a count that grows by one per counted event, stored under
// `missionKey` at each stage completion and when the level is won, and the stars it earns. Progress is
// count / target and is not capped; a target of 0 or less gives progress 0 (reported once), never a
// division by zero. The goals (enemy deaths, money bags) derive from it.
#include <string>
#include <vector>

#include "game/missions/mission_star.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"

namespace game::missions {

class MissionDescription : public platform::Component {
 public:
  platform::Event<> OnProgressChanged;
  std::vector<MissionStar> missionStars;
  std::string missionSprite;        // sprite name of the mission's picture
  std::string missionScreenPrefab;  // template shown in the start window
  std::string missionFramePrefab;   // template shown in the victory and game-over windows
  std::string missionKey;           // preference key of the stored count
  int missionTargetValue = 0;
  int currentMissionValue = 0;
  int numberOfStarsReceived = 0;

  static void Reflect(platform::TypeBuilder<MissionDescription>& t);

  // Count + 1, stars recomputed, OnProgressChanged raised.
  virtual void UpdateProgress();
  // Stores 0 under the key; the count in memory stays.
  virtual void ResetMission();
  // Count = the stored value.
  virtual void Init();
  virtual void SaveProgress();

  float MissionProgress() const;
  // The stored value equals the target exactly.
  bool IsMissionComplete() const { return SavedMissionValue() == missionTargetValue; }
  int CurrentMissionValue() const { return currentMissionValue; }
  int MissionTargetValue() const { return missionTargetValue; }
  int NumberOfStarsReceived() const { return numberOfStarsReceived; }
  int SavedMissionValue() const;

 protected:
  void SetSavedMissionValue(int value);
  // The stars earned at the current count.
  int CountStars() const;

 private:
  bool _reportedTarget = false;
};

}  // namespace game::missions

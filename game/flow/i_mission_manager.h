#pragma once
// The level's mission as stage triggers, finishes and windows see it. MissionManager (game/missions)
// implements it; GameManager holds it typed so that lower folders never search for it.
#include "platform/core/event.h"

namespace game::flow {

class IMissionManager {
 public:
  virtual ~IMissionManager() = default;
  // Completes the current stage (stage triggers, finishes, the development key).
  virtual void CompleteCurrentStage() = 0;
  virtual int TotalStages() const = 0;
  // 0-based index of the current stage, as stored in the preferences.
  virtual int CurrentMissionStageIndex() const = 0;
  virtual int NumberOfStagesNotPassed() const = 0;
  // Raised after every stage completion has been handled.
  virtual platform::Event<>& OnStageCompleteEvent() = 0;
};

}  // namespace game::flow

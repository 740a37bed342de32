#pragma once
// The level's mission: the stages below the manager in hierarchy order, the goal, and the stored index of
// the current stage ("levelStageIndex", one key for the whole game) so that a restart resumes where the
// player died. A fresh attempt (stored index 0) starts the first stage when the start window closes; a
// resumed one puts the previous stage's objects into their completed state, starts the level at once and
// moves the player to the stored stage's check point. Between stages the stage-complete window appears,
// optionally behind a screen fade; the last stage completes the level through the game manager.
//
// The stored index and the goal's stored count go back to 0 on the game manager's OnLevelComplete, and
// only then, whoever won the level (the last stage, a finish elevator, a debug key). A stored index that
// does not name a stage of this level (negative, at or past the stage count) starts the level afresh.
#include "game/flow/i_mission_manager.h"
#include <functional>
#include <string>
#include <vector>

#include "game/flow/game_manager.h"
#include "game/missions/mission_description.h"
#include "game/missions/mission_stage.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/event_list.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"

namespace game::player {
class PlayerController;
}

namespace game::missions {

class MissionManager : public platform::Component, public game::flow::IMissionManager {
 public:
  static constexpr const char* MissionStageIndexKey = "levelStageIndex";
  static constexpr const char* kStartWindow = "NewMissionStartWindow";
  static constexpr const char* kStageCompleteWindow = "MissionStageCompleteWindow";
  static constexpr const char* kScoreWindow = "NewScoreWindow";

  platform::Event<> OnStageComplete;  // after every stage completion has been handled
  platform::Event<> OnStageStart;     // when the manager starts a stage after a window (not on a resume)
  platform::EventList<> stageStart;   // level data; invoked at the same moments as OnStageStart
  platform::Ref<game::flow::GameManager> gameManager;  // level data; the scene's game manager when unset
  platform::Ref<MissionDescription> mission;           // level data
  bool updateLods = false;        // only the current stage's playground is active, the others show their lod
  bool enableFadeEffect = false;  // the change to the next stage runs behind a screen fade
  float fadeInDuration = 0.5f;    // seconds
  float fadeOutDuration = 0.5f;   // seconds
  std::vector<platform::Ref<MissionStage>> missionStages;  // filled at creation, in hierarchy order

  static void Reflect(platform::TypeBuilder<MissionManager>& t);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Completes the current stage (stage triggers, finishes, designer-wired calls, Left Shift); ignored while
  // the change to the next stage is under way.
  void CompleteCurrentStage() override;

  // The stored index as it is.
  static int CurrentStageIndex();
  int NumberOfStagesPassed() const { return CurrentStageIndex(); }
  int NumberOfStagesNotPassed() const override { return TotalStages() - CurrentStageIndex(); }
  int TotalStages() const override { return static_cast<int>(missionStages.size()); }
  int CurrentMissionStageIndex() const override { return CurrentStageIndex(); }
  platform::Event<>& OnStageCompleteEvent() override { return OnStageComplete; }
  MissionDescription* Mission() const { return mission.Get(); }
  // The stage of the stored index, or null when the index names no stage.
  MissionStage* CurrentMissionStage() const;

  // The scene's game manager (its singleton, else the first one found), or null.
  static game::flow::GameManager* FindGameManager();
  // The manager of the scene's game manager, or null.
  static MissionManager* OfLevel();

 private:
  static void SetCurrentStageIndex(int index);
  game::flow::GameManager* Game() const;
  game::player::PlayerController* Player() const;
  void SetJoystickShown(bool shown) const;
  void UpdateLods();
  void StartStage(MissionStage& stage);
  void StartFirstStage();
  void HandleStageComplete();
  void HandleLevelComplete(int level);
  void PlainChange();
  void PlainChangeWhenClosed();
  void FadedChange();
  void FadedChangeWhenDark();
  void FadedChangeWhenWindowClosed();
  void FadedChangeWhenClear();
  void TeleportToCheckPoint(const MissionStage& stage) const;
  // Opens `name` and runs `then` when it closes; at once when the window cannot be opened, so that a
  // missing template never strands the level.
  void OpenWindowThen(const char* name, void (MissionManager::*then)());
  int StageIndexOf(const MissionStage* stage) const;
  // A call of `step` on this manager that does nothing once the manager is destroyed.
  std::function<void()> CallLater(void (MissionManager::*step)());

  std::vector<platform::Ref<MissionStage>> _subscribedStages;
  platform::Ref<game::flow::GameManager> _subscribedGame;
  // From a stage's completion until the next stage starts.
  bool _isChangingStage = false;
};

}  // namespace game::missions

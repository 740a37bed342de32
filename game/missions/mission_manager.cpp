#include "game/missions/mission_manager.h"

#include <functional>
#include <string>

#include "game/effects/effect_manager.h"
#include "game/camera/camera_manager.h"
#include "game/input/joystick_window.h"
#include "game/player/player_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "toolkit/windows/window_controller.h"
#include "toolkit/windows/windows_manager.h"

namespace game::missions {

using game::flow::GameManager;
using toolkit::windows::WindowController;
using toolkit::windows::WindowsManager;

void MissionManager::Reflect(platform::TypeBuilder<MissionManager>& t) {
  t.Field("stageStart", &MissionManager::stageStart)
      .Field("gameManager", &MissionManager::gameManager)
      .Field("mission", &MissionManager::mission)
      .Field("updateLods", &MissionManager::updateLods)
      .Field("enableFadeEffect", &MissionManager::enableFadeEffect)
      .Field("fadeInDuration", &MissionManager::fadeInDuration)
      .Field("fadeOutDuration", &MissionManager::fadeOutDuration)
      .Operation("CompleteCurrentStage", &MissionManager::CompleteCurrentStage);
}

int MissionManager::CurrentStageIndex() {
  return platform::Prefs::GetInt(MissionStageIndexKey, 0);
}

void MissionManager::SetCurrentStageIndex(int index) {
  platform::Prefs::SetInt(MissionStageIndexKey, index);
}

GameManager* MissionManager::FindGameManager() {
  if (GameManager* gm = GameManager::Instance.Get()) return gm;
  return platform::FindObjectOfType<GameManager>();
}

MissionManager* MissionManager::OfLevel() {
  GameManager* gm = FindGameManager();
  return gm ? GameManager::As<MissionManager>(gm->missionManager) : nullptr;
}

GameManager* MissionManager::Game() const {
  return gameManager ? gameManager.Get() : FindGameManager();
}

game::player::PlayerController* MissionManager::Player() const {
  GameManager* gm = Game();
  return gm ? gm->Player<game::player::PlayerController>() : nullptr;
}

MissionStage* MissionManager::CurrentMissionStage() const {
  const int index = CurrentStageIndex();
  if (index < 0 || index >= TotalStages()) return nullptr;
  return missionStages[static_cast<size_t>(index)].Get();
}

int MissionManager::StageIndexOf(const MissionStage* stage) const {
  for (size_t i = 0; i < missionStages.size(); ++i)
    if (missionStages[i].Get() == stage) return static_cast<int>(i);
  return -1;
}

void MissionManager::Awake() {
  missionStages.clear();
  for (MissionStage* stage : gameObject().GetComponentsInChildren<MissionStage>()) {
    missionStages.emplace_back(stage);
    stage->OnStageComplete.Add(this, &MissionManager::HandleStageComplete);
    _subscribedStages.emplace_back(stage);
  }
  // Level data may have changed since the index was stored (or the store is damaged): a stored index
  // that names no stage of this level would read past the list.
  const int stored = CurrentStageIndex();
  if (stored < 0 || stored >= TotalStages()) {
    if (stored != 0)
      platform::Log::Error("MissionManager on '" + gameObject().Name() + "': stored \"" +
                           MissionStageIndexKey + "\" is " + std::to_string(stored) + " but the level has " +
                           std::to_string(TotalStages()) + " stages; starting the level afresh");
    SetCurrentStageIndex(0);
  }
  UpdateLods();
}

void MissionManager::Start() {
  // The goal looks for its sources here rather than at creation: objects that come later in the scene
  // file are not found by searches until they have been made live.
  if (MissionDescription* goal = mission.Get()) goal->Init();
  // After the goal's Init: the goal stores its count on the same event before the reset clears it.
  if (GameManager* gm = Game()) {
    gm->OnLevelComplete.Add(this, &MissionManager::HandleLevelComplete);
    _subscribedGame.Reset(gm);
  }
  MissionStage* current = CurrentMissionStage();
  if (current) current->InitGameplayObjects();
  const int stored = CurrentStageIndex();
  if (stored <= 0) {
    SetJoystickShown(false);
    // The mission screen inside the start window belongs to the window's own class.
    OpenWindowThen(kStartWindow, &MissionManager::StartFirstStage);
  } else {
    if (stored <= TotalStages())
      if (MissionStage* previous = missionStages[static_cast<size_t>(stored - 1)].Get())
        previous->UpdateObjectsWithStates();
    if (GameManager* gm = Game()) gm->LevelStart();
    if (current) StartStage(*current);
  }
  if (current) TeleportToCheckPoint(*current);
}

void MissionManager::Update() {
  if (platform::Input::GetKeyDown(platform::KeyCode::LeftShift)) CompleteCurrentStage();
}

void MissionManager::OnDestroy() {
  for (auto& s : _subscribedStages)
    if (MissionStage* stage = s.Get())
      stage->OnStageComplete.Remove(this, &MissionManager::HandleStageComplete);
  _subscribedStages.clear();
  if (GameManager* gm = _subscribedGame.Get())
    gm->OnLevelComplete.Remove(this, &MissionManager::HandleLevelComplete);
  _subscribedGame.Reset();
}

void MissionManager::CompleteCurrentStage() {
  // Between a completion and the start of the next stage the stored index already names the next stage:
  // a second trigger entered in the same frame must not complete that one too.
  if (_isChangingStage) return;
  if (MissionStage* stage = CurrentMissionStage()) stage->CompleteStage();
}

void MissionManager::SetJoystickShown(bool shown) const {
  if (game::player::PlayerController* player = Player())
    if (game::input::JoystickWindow* window = player->GetJoystickWindow())
      window->gameObject().SetActive(shown);
}

void MissionManager::UpdateLods() {
  if (!updateLods) return;
  for (auto& s : missionStages)
    if (MissionStage* stage = s.Get()) {
      stage->EnableLod();
      stage->DisablePlayground();
    }
  if (MissionStage* current = CurrentMissionStage()) {
    current->DisableLod();
    current->EnablePlayground();
  }
}

void MissionManager::StartStage(MissionStage& stage) {
  _isChangingStage = false;
  platform::Trace::Emit("StageStarted",
                        {{"level", GameManager::CurrentLevel()}, {"stage", StageIndexOf(&stage)}});
  stage.StartStage();
}

void MissionManager::TeleportToCheckPoint(const MissionStage& stage) const {
  if (!stage.IsHaveCheckPoint()) return;
  if (game::player::PlayerController* player = Player()) player->TeleportPlayerTo(stage.CheckPointPosition());
}

void MissionManager::OpenWindowThen(const char* name, void (MissionManager::*then)()) {
  WindowController* window = WindowsManager::Create<WindowController>(name);
  if (!window) {
    (this->*then)();
    return;
  }
  window->onWindowClose.AddListener(CallLater(then));
}

std::function<void()> MissionManager::CallLater(void (MissionManager::*step)()) {
  // The manager may be gone (a restart) by the time a window closes or a fade ends.
  return [self = platform::Ref<MissionManager>(this), step] {
    if (MissionManager* m = self.Get()) (m->*step)();
  };
}

void MissionManager::StartFirstStage() {
  if (MissionStage* current = CurrentMissionStage()) StartStage(*current);
  SetJoystickShown(true);
  if (GameManager* gm = Game()) gm->LevelStart();
  stageStart.Invoke();
  OnStageStart.Invoke();
}

void MissionManager::HandleStageComplete() {
  const int completed = CurrentStageIndex();
  // Nothing is left to advance to once the last stage was handled.
  if (completed < 0 || completed >= TotalStages()) return;
  if (game::player::PlayerController* player = Player()) {
    if (game::input::JoystickWindow* window = player->GetJoystickWindow()) window->ResetJoyStickState();
    player->DisableJoystickMovement();
    player->StopPlayer();
  }
  SetJoystickShown(false);

  const int next = completed + 1;
  SetCurrentStageIndex(next);
  platform::Trace::Emit("StageCompleted", {{"level", GameManager::CurrentLevel()}, {"stage", completed}});
  if (next == TotalStages()) {
    // The victory window reads the stored index while it still equals the stage count; the reset to 0
    // follows on the game manager's OnLevelComplete.
    GameManager* gm = Game();
    if (gm) gm->LevelComplete();
    // A win refused (during a game over) keeps the last stage to do, so a restart resumes there.
    if (!gm || !gm->IsLevelComplete()) SetCurrentStageIndex(completed);
  } else {
    _isChangingStage = true;
    if (MissionDescription* goal = mission.Get()) goal->SaveProgress();
    if (MissionStage* current = CurrentMissionStage()) current->InitGameplayObjects();
    if (enableFadeEffect) {
      FadedChange();
    } else {
      UpdateLods();
      PlainChange();
    }
  }
  OnStageComplete.Invoke();
}

void MissionManager::HandleLevelComplete(int level) {
  SetCurrentStageIndex(0);
  MissionDescription* goal = mission.Get();
  if (goal) goal->ResetMission();
  platform::Trace::Emit("MissionComplete",
                        {{"level", level}, {"stars", goal ? goal->NumberOfStarsReceived() : 0}});
}

void MissionManager::PlainChange() {
  OpenWindowThen(kStageCompleteWindow, &MissionManager::PlainChangeWhenClosed);
}

void MissionManager::PlainChangeWhenClosed() {
  if (game::player::PlayerController* player = Player()) player->EnableJoystickMovement();
  SetJoystickShown(true);
  if (MissionStage* current = CurrentMissionStage()) StartStage(*current);
  OnStageStart.Invoke();
  stageStart.Invoke();
}

void MissionManager::FadedChange() {
  if (auto* camera = game::camera::CameraManager::Main()) camera->DetachCurrentCamera();
  if (game::player::PlayerController* player = Player()) player->ActivateAutoForwardMove();
  if (WindowsManager* windows = WindowsManager::Instance())
    if (windows->windowsContainer)
      for (platform::Transform* child : windows->windowsContainer->Children())
        if (auto* window = child->gameObject().GetComponent<WindowController>();
            window && window->WindowName() == kScoreWindow) {
          window->CloseWindow();
          break;
        }
  if (auto* effects = game::effects::EffectManager::OfLevel())
    effects->PlayFadeInEffectWithCustomDuration(fadeInDuration,
                                                CallLater(&MissionManager::FadedChangeWhenDark));
  else
    FadedChangeWhenDark();
}

void MissionManager::FadedChangeWhenDark() {
  if (game::player::PlayerController* player = Player()) player->StopPlayer();
  if (auto* camera = game::camera::CameraManager::Main()) camera->AttachCameraToPlayer();
  UpdateLods();
  // Moved while the screen is dark; before the window, whose closing may follow at once.
  if (MissionStage* current = CurrentMissionStage()) TeleportToCheckPoint(*current);
  OpenWindowThen(kStageCompleteWindow, &MissionManager::FadedChangeWhenWindowClosed);
}

void MissionManager::FadedChangeWhenWindowClosed() {
  auto* effects = game::effects::EffectManager::OfLevel();
  if (effects)
    effects->PlayFadeOutEffectWitchCustomDuration(fadeOutDuration,
                                                  CallLater(&MissionManager::FadedChangeWhenClear));
  if (MissionStage* current = CurrentMissionStage()) StartStage(*current);
  OnStageStart.Invoke();
  stageStart.Invoke();
  if (!effects) FadedChangeWhenClear();
}

void MissionManager::FadedChangeWhenClear() {
  WindowsManager::Create<WindowController>(kScoreWindow);
  if (game::player::PlayerController* player = Player()) player->EnableJoystickMovement();
  SetJoystickShown(true);
}

}  // namespace game::missions

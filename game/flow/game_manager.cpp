#include "game/flow/game_manager.h"

#include <climits>
#include <string>

#include "game/flow/i_key_card_icon.h"
#include "game/flow/i_mission_frame_host.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "toolkit/windows/windows_manager.h"

namespace game::flow {

namespace {
constexpr const char* kScoreWindow = "NewScoreWindow";
constexpr const char* kVictoryWindow = "MissionCompleteWindow";
constexpr const char* kGameOverWindow = "GameOverWindow";

toolkit::windows::WindowController* OpenWindow(const char* name) {
  return toolkit::windows::WindowsManager::Create<toolkit::windows::WindowController>(name);
}

// The victory and game-over windows show the current mission's frame; a placeholder without it is fine.
void OpenWindowWithMissionFrame(const char* name) {
  if (auto* host = dynamic_cast<IMissionFrameHost*>(OpenWindow(name))) host->LoadCurrentMissionFrame();
}

bool IsWindowOpen(const char* name) {
  auto* manager = toolkit::windows::WindowsManager::Instance();
  if (!manager || !manager->windowsContainer) return false;
  for (platform::Transform* child : manager->windowsContainer->Children()) {
    auto* window = child->gameObject().GetComponent<toolkit::windows::WindowController>();
    if (window && !window->IsClosing() && window->WindowName() == name) return true;
  }
  return false;
}

void CloseAllWindows() {
  if (auto* manager = toolkit::windows::WindowsManager::Instance()) manager->CloseAllWindows();
}
}  // namespace

void GameManager::Reflect(platform::TypeBuilder<GameManager>& t) {
  t.Field("statsManager", &GameManager::statsManager)
      .Field("missionManager", &GameManager::missionManager)
      .Field("enemyManager", &GameManager::enemyManager)
      .Field("effectManager", &GameManager::effectManager)
      .Field("repeatLastLevel", &GameManager::repeatLastLevel)
      .Field("isCanRevive", &GameManager::isCanRevive)
      .Operation("LevelStart", &GameManager::LevelStart)
      .Operation("LevelComplete", &GameManager::LevelComplete)
      .Operation("GameOver", &GameManager::GameOver)
      .Operation("LoadCurrentLevel", &GameManager::LoadCurrentLevel);
}

void GameManager::Awake() {
  SceneSingleton<GameManager>::Awake();
  platform::Time::SetTargetFrameRate(kTargetFrameRate);
  _currentLevelCount = platform::SceneManager::Get().SceneCount();
  FindPlayer();
  // Levels that do not link their statistics still get the debug money keys.
  if (!statsManager) statsManager.Reset(platform::FindObjectOfType<IStatsManager>());
}

void GameManager::Start() {
  // A player made live after the manager is picked up here.
  if (!playerController) FindPlayer();
  // The scene check waits for Start: while a scene's objects are being created the scene manager still
  // reports the previous scene's index. The load itself happens at the end of a frame either way.
  // A scene from outside the build (the free-play sandbox, a showcase) is never swapped for a level.
  if (_currentLevelCount <= 0 || IsFreePlay()) return;
  const int wanted = SceneIndexFor(CurrentLevel(), _currentLevelCount);
  if (platform::SceneManager::Get().ActiveSceneIndex() != wanted) {
    _isRedirecting = true;
    LoadCurrentLevel();
    return;
  }
  // Only a mission starts a level; a played level without one would never show its score and level
  // number, so it starts at once.
  if (!missionManager) missionManager.Reset(platform::FindObjectOfType<IMissionManager>());
  if (!missionManager && playerController) LevelStart();
}

// Debug shortcuts; only the first key that applies acts in a frame.
void GameManager::Update() {
  using platform::Input;
  using platform::KeyCode;
  int money = 0;
  if (Input::GetKeyDown(KeyCode::Period))
    money = 500;
  else if (Input::GetKeyDown(KeyCode::Comma))
    money = 100;
  else if (Input::GetKey(KeyCode::M))
    money = 1;
  if (money > 0) {
    if (IStatsManager* stats = statsManager.Get()) {
      stats->AddLevelMoney(money);
      stats->ShowLevelMoney();
    }
    return;
  }
  if (Input::GetKeyDown(KeyCode::Keypad0)) LevelComplete();
}

void GameManager::OnDestroy() {
  // Windows outlive scenes: those the wrong scene opened in its only frame (its start window, its joystick)
  // would stay over the right one.
  if (_isRedirecting) CloseAllWindows();
  if (IPlayerCharacter* player = _subscribedPlayer.Get())
    player->OnPlayerRevivedEvent().Remove(this, &GameManager::HandlePlayerRevived);
  _subscribedPlayer.Reset();
}

void GameManager::FindPlayer() {
  playerController.Reset(platform::FindObjectOfType<IPlayerCharacter>());
  IPlayerCharacter* player = playerController.Get();
  if (!player || _subscribedPlayer.Get() == player) return;
  player->OnPlayerRevivedEvent().Add(this, &GameManager::HandlePlayerRevived);
  _subscribedPlayer.Reset(player);
}

platform::Event<>* GameManager::PlayerRevivedEvent() const {
  IPlayerCharacter* player = playerController.Get();
  return player ? &player->OnPlayerRevivedEvent() : nullptr;
}

void GameManager::LevelStart() {
  // A won level is final: a start window closed by the victory must not open the score bar over it.
  if (_isLevelStarted || _isLevelComplete) return;
  _isLevelStarted = true;
  OpenWindow(kScoreWindow);
  const int level = CurrentLevel();
  platform::Trace::Emit("OnLevelStarted", {{"level", level}});
  OnLevelStarted.Invoke(level);
}

void GameManager::LevelComplete() {
  if (_isLevelComplete || _isGameOver) return;
  _isLevelComplete = true;
  CloseAllWindows();
  OpenWindowWithMissionFrame(kVictoryWindow);
  const int level = CurrentLevel();
  platform::Trace::Emit("OnLevelComplete", {{"level", level}});
  OnLevelComplete.Invoke(level);
  // Saturates instead of wrapping on a damaged store.
  SetCurrentLevel(level < INT_MAX ? level + 1 : level);
}

void GameManager::GameOver(bool canRevive) {
  if (_isGameOver || _isLevelComplete) return;
  _isGameOver = true;
  isCanRevive = canRevive;
  CloseAllWindows();
  OpenWindowWithMissionFrame(kGameOverWindow);
  const int level = CurrentLevel();
  platform::Trace::Emit("OnGameOver", {{"level", level}});
  OnGameOver.Invoke(level);
}

void GameManager::HandlePlayerRevived() {
  _isGameOver = false;
  // The game over closed every window: the run goes on, and so does its score bar.
  if (_isLevelStarted && !IsWindowOpen(kScoreWindow)) OpenWindow(kScoreWindow);
  platform::Trace::Emit("OnPlayerRevived", {{"level", CurrentLevel()}});
}

void GameManager::LoadCurrentLevel() {
  if (_currentLevelCount <= 0) {
    platform::Log::Error("GameManager on '" + gameObject().Name() +
                         "': the build has no scenes; cannot load level " + std::to_string(CurrentLevel()));
    return;
  }
  platform::SceneManager::Get().LoadScene(SceneIndexFor(CurrentLevel(), _currentLevelCount));
}

bool GameManager::IsFreePlay() {
  return platform::SceneManager::Get().ActiveSceneIndex() == platform::SceneManager::kNotInBuild;
}

int GameManager::CurrentLevel() {
  return platform::Prefs::GetInt(kCurrentLevelKey, 0);
}

void GameManager::SetCurrentLevel(int level) {
  platform::Prefs::SetInt(kCurrentLevelKey, level);
}

bool GameManager::IsTutorialComplete() {
  return platform::Prefs::GetInt(kTutorKey, 0) != 0;
}

int GameManager::SceneIndexFor(int level, int sceneCount) {
  if (sceneCount <= 0) return 0;
  const int r = level % sceneCount;
  return r < 0 ? r + sceneCount : r;
}

IKeyCardIcon* FindKeyCardIcon() {
  auto* windows = toolkit::windows::WindowsManager::Instance();
  if (!windows || !windows->windowsContainer) return nullptr;
  for (platform::Transform* child : windows->windowsContainer->Children()) {
    auto* window = child->gameObject().GetComponent<toolkit::windows::WindowController>();
    if (window && window->IsClosing()) continue;
    if (auto* icon = child->gameObject().GetComponent<IKeyCardIcon>()) return icon;
  }
  return nullptr;
}

}  // namespace game::flow

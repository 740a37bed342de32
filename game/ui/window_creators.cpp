/*
 * Opens windows in answer to scene start and level events. The two creator components each create
 * one fixed window through WindowsManager, from Start or through a reflected operation.
 * LevelWindows opens its start window, then follows the game manager: a started level swaps it for
 * the gameplay window, a completed one swaps that for the finish window, and game over closes all
 * windows before the death window opens.
 */
#include "game/ui/window_creators.h"

#include "game/flow/game_manager.h"
#include "game/ui/game_windows.h"
#include "toolkit/windows/windows_manager.h"

namespace game::ui {

using toolkit::windows::WindowsManager;

void StartWindowCreator::Reflect(platform::TypeBuilder<StartWindowCreator>& t) {
  t.Field("createOnStart", &StartWindowCreator::createOnStart)
      .Operation("CreateStartWindow", &StartWindowCreator::CreateStartWindow);
}

void StartWindowCreator::Start() {
  if (createOnStart) CreateStartWindow();
}

void StartWindowCreator::CreateStartWindow() {
  WindowsManager::Create<StartWindow>("StartWindow");
}

void TutorialStartWindowCreator::Reflect(platform::TypeBuilder<TutorialStartWindowCreator>& t) {
  t.Field("createOnStart", &TutorialStartWindowCreator::createOnStart)
      .Operation("CreateWindow", &TutorialStartWindowCreator::CreateWindow);
}

void TutorialStartWindowCreator::Start() {
  if (createOnStart) CreateWindow();
}

void TutorialStartWindowCreator::CreateWindow() {
  WindowsManager::Create<TutorialStartWindow>("TutorialStartWindow");
}

void LevelWindows::Reflect(platform::TypeBuilder<LevelWindows>& t) {
  t.Field("deathWindow", &LevelWindows::deathWindow)
      .Field("startWindow", &LevelWindows::startWindow)
      .Field("gamePlayWindow", &LevelWindows::gamePlayWindow)
      .Field("finishWindow", &LevelWindows::finishWindow);
}

void LevelWindows::Start() {
  startWindow.Open();
  // The start window is already open here, so a scene without a game manager still shows it but
  // does not move on from it.
  flow::GameManager* game = flow::GameManager::Instance.Get();
  if (!game) return;
  game->OnLevelStarted.Add(this, &LevelWindows::HandleLevelStarted);
  game->OnLevelComplete.Add(this, &LevelWindows::HandleLevelComplete);
  game->OnGameOver.Add(this, &LevelWindows::HandleGameOver);
  _game.Reset(game);
}

// _game is set only once the handlers are added, so they are taken off the same manager they were
// added to, even if Instance has changed since.
void LevelWindows::OnDestroy() {
  if (flow::GameManager* game = _game.Get()) {
    game->OnLevelStarted.Remove(this, &LevelWindows::HandleLevelStarted);
    game->OnLevelComplete.Remove(this, &LevelWindows::HandleLevelComplete);
    game->OnGameOver.Remove(this, &LevelWindows::HandleGameOver);
  }
  _game.Reset();
}

void LevelWindows::HandleLevelStarted(int) {
  startWindow.Close();
  gamePlayWindow.Open();
}

void LevelWindows::HandleLevelComplete(int) {
  gamePlayWindow.Close();
  finishWindow.Open();
}

void LevelWindows::HandleGameOver(int) {
  WindowsManager::CloseAll();
  deathWindow.Open();
}

}  // namespace game::ui

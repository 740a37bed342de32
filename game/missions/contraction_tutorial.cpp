/*
 * Counts the objects the player holds and shows the throw hint when the count reaches its target.
 * Start() finds the player through the game manager and listens to the player's capture manager;
 * each capture of a pushable object goes through HandleCaptured() to UpdateTargetsCount(). The
 * first push after that reaches OnRopeDestroy(), which empties the count and ends a showing.
 */
#include "game/missions/contraction_tutorial.h"

#include "game/capture/capture_manager.h"
#include "game/capture/i_capturable.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/game_manager.h"
#include "game/missions/mission_manager.h"
#include "game/player/player_controller.h"
#include "platform/core/engine.h"

namespace game::missions {

void ContractionTutorial::Reflect(platform::TypeBuilder<ContractionTutorial>& t) {
  t.Base<Tutorial>()
      .Field("targetsCountToShowTutorial", &ContractionTutorial::targetsCountToShowTutorial)
      .Field("tutorialShowCount", &ContractionTutorial::tutorialShowCount);
}

void ContractionTutorial::Start() {
  if (game::flow::GameManager* game = MissionManager::FindGameManager()) {
    _player.Reset(game->Player<game::player::PlayerController>());
    game->OnLevelComplete.Add(this, &ContractionTutorial::HandleLevelComplete);
    _game.Reset(game);
  }
  game::player::PlayerController* player = _player.Get();
  // Without a player, or with a capture manager of another type, no captures are heard and the
  // hint is not shown.
  if (auto* manager =
          player ? dynamic_cast<game::capture::CaptureManager*>(player->CaptureManager()) : nullptr) {
    manager->OnTargetCaptured.Add(this, &ContractionTutorial::HandleCaptured);
    _captureManager.Reset(manager);
  }
}

void ContractionTutorial::OnDestroy() {
  if (game::flow::GameManager* game = _game.Get())
    game->OnLevelComplete.Remove(this, &ContractionTutorial::HandleLevelComplete);
  _game.Reset();
  if (game::capture::CaptureManager* manager = _captureManager.Get())
    manager->OnTargetCaptured.Remove(this, &ContractionTutorial::HandleCaptured);
  _captureManager.Reset();
  // Objects still held have a handler pointing at this component, which must not outlive it.
  for (auto& ref : _watched)
    if (game::capture::ICapturable* c = ref.Get())
      c->OnPush().Remove(this, &ContractionTutorial::HandleThrown);
  _watched.clear();
}

void ContractionTutorial::HandleCaptured(game::capture::ICapturable& capturable) {
  // Only what the player holds is thrown.
  if (!capturable.IsPushable()) return;
  capturable.OnPush().Add(this, &ContractionTutorial::HandleThrown);
  _watched.emplace_back(&capturable);
  UpdateTargetsCount(capturable);
}

void ContractionTutorial::HandleThrown() {
  // The capture manager throws everything it holds at once: the first push ends the throw for us.
  for (auto& ref : _watched)
    if (game::capture::ICapturable* c = ref.Get())
      c->OnPush().Remove(this, &ContractionTutorial::HandleThrown);
  _watched.clear();
  OnRopeDestroy({}, platform::Vector3());
}

void ContractionTutorial::HandleLevelComplete(int) {
  // OnDestroy() then drops the subscriptions.
  platform::Destroy(&gameObject());
}

void ContractionTutorial::UpdateTargetsCount(game::capture::ICapturable& capturable) {
  _capturedObjects.emplace_back(&capturable);
  if (_isComplete || _isTutorialShowing) return;
  // Equality makes the hint appear on the capture that reaches the target: with 2, the first
  // returns here and the second shows it.
  if (static_cast<int>(_capturedObjects.size()) != targetsCountToShowTutorial) return;
  if (game::player::PlayerController* player = _player.Get()) player->DisableJoystickMovement();
  CreateTutorialWindowWithHint(hintText);
  _isTutorialShowing = true;
  ++_tutorialShowCounter;
  for (auto& ref : _capturedObjects)
    if (auto* enemy = dynamic_cast<game::enemies::EnemyController*>(ref.Get())) enemy->Disable();
}

void ContractionTutorial::OnRopeDestroy(const std::vector<game::capture::ICapturable*>&, platform::Vector3) {
  // Cleared even when nothing is showing, so each throw starts the count from zero and captures do
  // not add up across throws.
  _capturedObjects.clear();
  if (!_isTutorialShowing) return;
  _isTutorialShowing = false;
  CloseTutorialWindow();
  if (game::player::PlayerController* player = _player.Get()) player->EnableJoystickMovement();
  // With tutorialShowCount 2, the first throw compares 1 >= 2 and leaves the tutorial running; the
  // second completes it.
  if (_tutorialShowCounter >= tutorialShowCount && !_isComplete) {
    _isComplete = true;
    TutorialComplete();
  }
}

}  // namespace game::missions

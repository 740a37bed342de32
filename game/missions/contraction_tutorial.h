#pragma once
// Explains the throw: once targetsCountToShowTutorial objects are held it stops the player's joystick
// movement, opens the tutorial window and freezes the held enemies; the next throw closes the window and
// frees the joystick, and after tutorialShowCount showings the tutorial is complete. It removes itself when
// the level is won. The player's capture manager feeds it: each object it holds counts, and the first of
// them thrown ends the showing (lifting the finger still throws while the joystick is stopped).
#include <vector>

#include "game/missions/tutorial.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace game::capture {
class CaptureManager;
class ICapturable;
}  // namespace game::capture
namespace game::player {
class PlayerController;
}
namespace game::flow {
class GameManager;
}

namespace game::missions {

class ContractionTutorial : public Tutorial {
 public:
  int targetsCountToShowTutorial = 2;  // level data
  int tutorialShowCount = 2;           // level data

  static void Reflect(platform::TypeBuilder<ContractionTutorial>& t);

  void Start() override;
  void OnDestroy() override;

  // An object was captured.
  void UpdateTargetsCount(game::capture::ICapturable& capturable);
  // The held objects were thrown at `center`.
  void OnRopeDestroy(const std::vector<game::capture::ICapturable*>& capturedTargets,
                     platform::Vector3 center);

  bool IsShowing() const { return _isTutorialShowing; }
  int ShowCount() const { return _tutorialShowCounter; }

 private:
  void HandleLevelComplete(int level);
  void HandleCaptured(game::capture::ICapturable& capturable);
  void HandleThrown();

  std::vector<platform::Ref<game::capture::ICapturable>> _capturedObjects;
  platform::Ref<game::player::PlayerController> _player;
  platform::Ref<game::flow::GameManager> _game;
  platform::Ref<game::capture::CaptureManager> _captureManager;
  std::vector<platform::Ref<game::capture::ICapturable>> _watched;  // held objects whose OnPush we hear
  bool _isTutorialShowing = false;
  int _tutorialShowCounter = 0;
};

}  // namespace game::missions

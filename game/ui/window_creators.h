#pragma once
// Components that open windows for a scene: the start and tutorial-start windows at the first frame, and
// LevelWindows, which drives four window slots from the game manager's level events.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "toolkit/windows/window_prefab.h"

namespace game::flow {
class GameManager;
}

namespace game::ui {

class StartWindowCreator : public platform::Component {
 public:
  bool createOnStart = true;
  static void Reflect(platform::TypeBuilder<StartWindowCreator>& t);
  void Start() override;
  void CreateStartWindow();
};

class TutorialStartWindowCreator : public platform::Component {
 public:
  bool createOnStart = true;
  static void Reflect(platform::TypeBuilder<TutorialStartWindowCreator>& t);
  void Start() override;
  void CreateWindow();
};

class LevelWindows : public platform::Component {
 public:
  toolkit::windows::WindowPrefab deathWindow;
  toolkit::windows::WindowPrefab startWindow;
  toolkit::windows::WindowPrefab gamePlayWindow;
  toolkit::windows::WindowPrefab finishWindow;

  static void Reflect(platform::TypeBuilder<LevelWindows>& t);
  void Start() override;
  void OnDestroy() override;

 private:
  void HandleLevelStarted(int level);
  void HandleLevelComplete(int level);
  void HandleGameOver(int level);
  platform::Ref<flow::GameManager> _game;
};

}  // namespace game::ui

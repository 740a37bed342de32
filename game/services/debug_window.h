#pragma once
// The developers' panel: a button per level of the build that jumps to it, and a reset of all saved
// progress. It comes with the window layer in development builds; nothing opens it by name.
#include <string>

#include "platform/core/type_registry.h"
#include "toolkit/windows/window_controller.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game::services {

class DebugWindow : public toolkit::windows::WindowController {
 public:
  // Template data.
  platform::Ref<platform::GameObject> mainContainer;
  platform::Ref<platform::Transform> buttonsContainer;
  std::string buttonPrefab;  // template path of a button with a text label below it

  static void Reflect(platform::TypeBuilder<DebugWindow>& t);
  void Start() override;

  bool IsShow() const;
  void ShowMainContainer();
  void ResetGame();
  void JumpToLevel(int level);
};

}  // namespace game::services

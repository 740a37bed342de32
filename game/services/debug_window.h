#pragma once
// The developers' panel: a button per level of the build that jumps to it, and a reset of all saved
// progress. A window template may carry it with its own buttons; window runs also get one drawn by the
// developers' overlay (Dear ImGui), shown while `mainContainer` is active. Nothing opens it by name.
#include <string>

#include "platform/core/type_registry.h"
#include "platform/input/key_code.h"
#include "toolkit/windows/window_controller.h"

namespace platform {
class DebugUi;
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

  platform::KeyCode toggleKey = platform::KeyCode::F1;

  static void Reflect(platform::TypeBuilder<DebugWindow>& t);
  void Awake() override;
  void Start() override;
  void Update() override;

  // The overlay's debug window of a window run, kept across scene loads.
  static DebugWindow* Spawn(bool open);
  // What the overlay shows; public for tests, which draw it with a fake.
  void DrawPanel(platform::DebugUi& ui);

  bool IsShow() const;
  void ShowMainContainer();
  void ResetGame();
  void JumpToLevel(int level);
};

}  // namespace game::services

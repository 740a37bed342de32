#pragma once
// A chest that opens after `openTries` visits by the player, then dissolves away.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"

namespace platform {
class Animator;
class GameObject;
class Renderer;
}  // namespace platform

namespace game::interactables {

class ChestController : public platform::Component {
 public:
  static constexpr const char* kDissolveProperty = "_Dissolve";

  // Level data.
  platform::EventList<> onChestOpened;
  platform::EventList<> onReset;
  int openTries = 3;
  platform::Ref<platform::Animator> animator;  // triggers "Open" and "ForceOpen"
  platform::Ref<platform::GameObject> jestOpenVfx;
  float dissolveAfterTime = 0.2f;
  float dissolveTime = 0.3f;
  std::vector<platform::Ref<platform::Renderer>> dissolveRenderers;

  static void Reflect(platform::TypeBuilder<ChestController>& t);
  void OnTriggerEnter(platform::Collider& other) override;

  void TryOpenChest();
  bool IsOpen() const { return _isOpen; }
  int CurrentTries() const { return _currentTries; }

 private:
  void OpenChest();
  void Dissolve();
  int _currentTries = 0;
  bool _isOpen = false;
};

}  // namespace game::interactables

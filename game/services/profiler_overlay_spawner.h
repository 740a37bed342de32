#pragma once
// Shows or hides the profiling overlay on a key or a touch with several fingers. One press, or one touch
// with the right number of fingers, toggles once; nothing toggles again until every finger has lifted or the
// key is released.
#include <string>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/input/key_code.h"

namespace game::services {

// The overlay's controller: the engine draws the figures while it is enabled.
class ProfilerOverlay : public platform::Component {
 public:
  static void Reflect(platform::TypeBuilder<ProfilerOverlay>&) {}
  void OnEnable() override;
  void OnDisable() override;
};

class ProfilerOverlaySpawner : public platform::Component {
 public:
  // Level data.
  std::string overlayPrefab;  // template path
  std::string overlayTag = "ProfilerOverlay";
  int requiredNumberOfTouchesToAction = 3;
  platform::KeyCode actionKey = platform::KeyCode::F3;

  static void Reflect(platform::TypeBuilder<ProfilerOverlaySpawner>& t);
  void Awake() override;
  void Update() override;

  bool CurrentState() const { return _currentState; }

 private:
  void RequestState(bool state);
  platform::Ref<ProfilerOverlay> _overlay;
  bool _isStateChanged = false;
  bool _currentState = false;
};

}  // namespace game::services

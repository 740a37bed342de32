/*
 * Toggles the profiling overlay from input. Update decides whether a press or touch counts,
 * RequestState makes or switches the overlay object, and that object's ProfilerOverlay component
 * passes its enabling and disabling on to the engine. `_isStateChanged` is the latch that ties one
 * touch gesture to one toggle.
 */
#include "game/services/profiler_overlay_spawner.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/render/profiling_overlay.h"
#include "platform/scene/resources.h"

namespace game::services {

void ProfilerOverlay::OnEnable() {
  platform::ProfilingOverlay::SetEnabled(true);
}
void ProfilerOverlay::OnDisable() {
  platform::ProfilingOverlay::SetEnabled(false);
}

void ProfilerOverlaySpawner::Reflect(platform::TypeBuilder<ProfilerOverlaySpawner>& t) {
  t.Field("overlayPrefab", &ProfilerOverlaySpawner::overlayPrefab)
      .Field("overlayTag", &ProfilerOverlaySpawner::overlayTag)
      .Field("requiredNumberOfTouchesToAction", &ProfilerOverlaySpawner::requiredNumberOfTouchesToAction)
      .Field("actionKey", &ProfilerOverlaySpawner::actionKey);
}

void ProfilerOverlaySpawner::Awake() {
  // A touch count below one would match a screen without touches and toggle every frame.
  requiredNumberOfTouchesToAction = std::max(1, requiredNumberOfTouchesToAction);
  // An overlay already in the scene under this tag is taken over, so the first toggle need not
  // create another.
  if (platform::GameObject* existing = platform::Engine::Get().FindWithTag(overlayTag))
    _overlay.Reset(existing->GetComponent<ProfilerOverlay>());
}

void ProfilerOverlaySpawner::Update() {
  const int touches = platform::Input::TouchCount();
  // With 3 fingers required, the frame that sees 3 toggles and sets the latch; while they rest, or
  // one lifts and returns, the count never reaches 0 and Update leaves early.
  if (touches == 0 || platform::Input::GetKeyUp(actionKey)) {
    _isStateChanged = false;
  } else if (_isStateChanged) {
    return;
  }
  if (touches == requiredNumberOfTouchesToAction || platform::Input::GetKeyDown(actionKey))
    RequestState(!_currentState);
}

void ProfilerOverlaySpawner::RequestState(bool state) {
  if (!_overlay) {
    platform::GameObject* tpl = overlayPrefab.empty() ? nullptr : platform::Resources::Load(overlayPrefab);
    platform::GameObject* copy =
        tpl ? platform::Instantiate(*tpl) : platform::GameObject::Create("ProfilerOverlay");
    ProfilerOverlay* overlay = copy->GetComponent<ProfilerOverlay>();
    // A template without the controller is given one, since the controller is what switches the
    // engine's drawing.
    if (!overlay) overlay = copy->AddComponent<ProfilerOverlay>();
    _overlay.Reset(overlay);
    _isStateChanged = true;
    _currentState = true;
    return;
  }
  if (state == _currentState) return;
  // Switching the object is what runs the controller's OnEnable or OnDisable.
  _overlay->gameObject().SetActive(state);
  _isStateChanged = true;
  _currentState = state;
}

}  // namespace game::services

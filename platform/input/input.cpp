/*
 * Routes the static input calls to the current engine's InputSystem service, and answers a touch
 * index outside the list with a logged error and a placeholder touch instead of reading past the
 * end.
 */
#include "platform/input/input.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

InputSystem& Input::System() {
  return Engine::Get().Service<InputSystem>();
}

Touch Input::GetTouch(int index) {
  const auto& touches = System().Touches();
  if (index < 0 || index >= static_cast<int>(touches.size())) {
    Log::Error("Input::GetTouch: index " + std::to_string(index) + " out of range (" +
               std::to_string(touches.size()) + " touches)");
    return Touch{.fingerId = -1, .position = {}, .deltaPosition = {}, .phase = TouchPhase::Canceled};
  }
  return touches[static_cast<size_t>(index)];
}

}  // namespace platform

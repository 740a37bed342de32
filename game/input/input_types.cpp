/*
 * Adds the input types to the global type registry under their content names, once the flow and
 * window types are in.
 */
#include "game/input/input_types.h"

#include "game/flow/flow_types.h"
#include "game/input/delta_processor.h"
#include "game/input/joystick_controller.h"
#include "game/input/joystick_window.h"
#include "game/input/joystick_window_creator.h"
#include "platform/core/type_registry.h"
#include "toolkit/windows/windows_types.h"

namespace game::input {

void RegisterTypes() {
  if (!platform::TypeRegistry::FirstRegistration(&RegisterTypes)) return;
  game::flow::RegisterTypes();
  // JoystickWindow's Reflect names a toolkit window class as its base, so the toolkit's types go
  // in first.
  toolkit::windows::RegisterTypes();
  auto& r = platform::TypeRegistry::Global();
  r.Add<DeltaProcessor>("DeltaProcessor");
  r.Add<JoystickController>("JoystickController");
  r.Add<JoystickWindow>("JoystickWindow");
  r.Add<JoystickWindowCreator>("JoystickWindowCreator");
}

}  // namespace game::input

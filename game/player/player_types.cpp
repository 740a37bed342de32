#include "game/player/player_types.h"

#include "game/flow/flow_types.h"
#include "game/player/animation_component_handler.h"
#include "game/player/animator_event_listener.h"
#include "game/player/camera_activator.h"
#include "game/player/camera_activator_base.h"
#include "game/player/camera_manager.h"
#include "game/player/camera_target_mover.h"
#include "game/player/camera_target_offset_changer_trigger.h"
#include "game/player/delta_processor.h"
#include "game/player/gameplay_camera_activator.h"
#include "game/player/joystick_controller.h"
#include "game/player/joystick_window.h"
#include "game/player/joystick_window_creator.h"
#include "game/player/player_auto_move_activator_trigger.h"
#include "game/player/player_bounce_manager.h"
#include "game/player/player_controller.h"
#include "platform/animation/animation_types.h"
#include "platform/camera/camera_types.h"
#include "platform/core/type_registry.h"
#include "platform/navigation/navigation_types.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_types.h"

namespace game::player {

void RegisterTypes() {
  game::flow::RegisterTypes();
  platform::RegisterPhysicsTypes();
  platform::RegisterNavigationTypes();
  platform::RegisterAnimationTypes();
  platform::RegisterRenderTypes();
  platform::RegisterCameraTypes();
  auto& r = platform::TypeRegistry::Global();
  r.Add<DeltaProcessor>("DeltaProcessor");
  r.Add<JoystickController>("JoystickController");
  r.Add<JoystickWindow>("JoystickWindow");
  r.Add<JoystickWindowCreator>("JoystickWindowCreator");
  r.Add<PlayerController>("PlayerController");
  r.Add<PlayerBounceManager>("PlayerBounceManager");
  r.Add<PlayerAutoMoveActivatorTrigger>("PlayerAutoMoveActivatorTrigger");
  r.Add<AnimationComponentHandler>("AnimationComponentHandler");
  r.Add<AnimatorEventListener>("AnimatorEventListener");
  r.Add<CameraManager>("CameraManager");
  r.Add<CameraTargetMover>("CameraTargetMover");
  r.Add<CameraTargetOffsetChangerTrigger>("CameraTargetOffsetChangerTrigger");
  r.Add<CameraActivatorBase>("CameraActivatorBase");
  r.Add<CameraActivator>("CameraActivator");
  r.Add<GameplayCameraActivator>("GameplayCameraActivator");
}

}  // namespace game::player

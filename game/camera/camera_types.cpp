/*
 * Fills the global type registry with the camera components, each under its unqualified class
 * name, once the player and platform camera types are in.
 */
#include "game/camera/camera_types.h"

#include "game/camera/camera_activator.h"
#include "game/camera/camera_activator_base.h"
#include "game/camera/camera_manager.h"
#include "game/camera/camera_target_mover.h"
#include "game/camera/camera_target_offset_changer_trigger.h"
#include "game/camera/gameplay_camera_activator.h"
#include "game/player/player_types.h"
#include "platform/camera/camera_types.h"
#include "platform/core/type_registry.h"

namespace game::camera {

void RegisterTypes() {
  // The function's own address is the key of the first-call test, so a repeated call returns
  // before anything is added twice.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterTypes)) return;
  game::player::RegisterTypes();
  platform::RegisterCameraTypes();
  auto& r = platform::TypeRegistry::Global();
  r.Add<CameraManager>("CameraManager");
  r.Add<CameraTargetMover>("CameraTargetMover");
  r.Add<CameraTargetOffsetChangerTrigger>("CameraTargetOffsetChangerTrigger");
  r.Add<CameraActivatorBase>("CameraActivatorBase");
  r.Add<CameraActivator>("CameraActivator");
  r.Add<GameplayCameraActivator>("GameplayCameraActivator");
}

}  // namespace game::camera

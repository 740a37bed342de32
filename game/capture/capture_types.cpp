/*
 * Binds the capture component classes to the names that content uses for them. RegisterTypes first
 * runs the registration of the modules this one depends on, then adds its own types to the global
 * registry. The order of the calls matters, because a type's Reflect may name a base class whose
 * fields it inherits. A new component has to be added here, after its base, before content can
 * name it.
 */
#include "game/capture/capture_types.h"

#include "game/camera/camera_types.h"
#include "game/capture/auto_lock.h"
#include "game/capture/auto_lock_zone_controller.h"
#include "game/capture/beam_snatch_object_base.h"
#include "game/capture/capture_effect_controller.h"
#include "game/capture/capture_listener.h"
#include "game/capture/capture_manager.h"
#include "game/capture/capture_object_base.h"
#include "game/capture/capture_object_shake_zone.h"
#include "game/capture/capture_object_slow_mo_activator.h"
#include "game/capture/capture_order.h"
#include "game/capture/capture_point.h"
#include "game/capture/capture_rope.h"
#include "game/capture/capture_vfx.h"
#include "game/capture/capture_zone_controller.h"
#include "game/capture/collider_listener.h"
#include "game/capture/destructible_auto_lock.h"
#include "game/capture/objects_mid_point_setter.h"
#include "game/capture/particle_collision_controller.h"
#include "game/capture/physic_floater_base.h"
#include "game/capture/pull_hub.h"
#include "game/capture/pullable_object_physic_floater.h"
#include "game/capture/snatch_column.h"
#include "game/capture/snatch_object_base.h"
#include "game/capture/static_object_base.h"
#include "game/destructibles/destructibles_types.h"
#include "game/effects/effects_types.h"
#include "platform/core/type_registry.h"
#include "toolkit/timing/timing_types.h"

namespace game::capture {

void RegisterTypes() {
  // The function's own address is the key, so a repeated call returns here without adding the
  // types a second time.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterTypes)) return;
  // These come before any Add below, because capture types may build on theirs:
  // CaptureObjectSlowMoActivator, for one, names a base from game::effects.
  game::destructibles::RegisterTypes();
  game::camera::RegisterTypes();
  toolkit::timing::RegisterTypes();
  game::effects::RegisterTypes();
  auto& r = platform::TypeRegistry::Global();
  // Bases before the types that inherit their fields.
  r.Add<CaptureObjectBase>("CaptureObjectBase");
  r.Add<StaticObjectBase>("StaticObjectBase");
  r.Add<SnatchObjectBase>("SnatchObjectBase");
  r.Add<SnatchColumn>("SnatchColumn");
  r.Add<BeamSnatchObjectBase>("BeamSnatchObjectBase");
  // The string is what content writes as the component's "type", so changing one breaks the level
  // data that uses it, while the C++ class can be renamed freely.
  r.Add<CaptureListener>("CaptureListener");
  r.Add<CapturePoint>("CapturePoint");
  r.Add<ColliderListener>("ColliderListener");
  r.Add<CaptureZoneController>("CaptureZoneController");
  r.Add<CaptureManager>("CaptureManager");
  r.Add<CaptureRope>("CaptureRope");
  r.Add<ObjectsMidPointSetter>("ObjectsMidPointSetter");
  r.Add<PhysicFloaterBase>("PhysicFloaterBase");
  r.Add<PullableObjectPhysicFloater>("PullableObjectPhysicFloater");
  r.Add<PullHub>("PullHub");
  r.Add<ParticleCollisionController>("ParticleCollisionController");
  // Capture feedback.
  r.Add<CaptureVfx>("CaptureVfx");
  r.Add<CaptureEffectController>("CaptureEffectController");
  r.Add<CaptureOrder>("CaptureOrder");
  r.Add<CaptureObjectShakeZone>("CaptureObjectShakeZone");
  r.Add<CaptureObjectSlowMoActivator>("CaptureObjectSlowMoActivator");
  r.Add<AutoLock>("AutoLock");
  r.Add<DestructibleAutoLock>("DestructibleAutoLock");
  r.Add<AutoLockZoneController>("AutoLockZoneController");
}

}  // namespace game::capture

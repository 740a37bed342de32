/*
 * Makes the destructible components known to the global type registry, together with the physics,
 * render, navigation, camera and effects types that they are used with. Everything happens in one
 * function, which does its work on the first call and returns at once on later ones, so several
 * modules may each call it without coordinating.
 */
#include "game/destructibles/destructibles_types.h"

#include "game/camera/camera_types.h"
#include "game/destructibles/b_wall_manager.h"
#include "game/destructibles/b_wall_piece_collision_listener.h"
#include "game/destructibles/box_controller.h"
#include "game/destructibles/box_explosion_receiver.h"
#include "game/destructibles/collider_scaler.h"
#include "game/destructibles/destroy_object_timer.h"
#include "game/destructibles/destructible_explosion_receiver.h"
#include "game/destructibles/destructible_object.h"
#include "game/destructibles/destructible_window_controller.h"
#include "game/destructibles/explosion_receiver_base.h"
#include "game/destructibles/material_scaler.h"
#include "game/destructibles/metalic_wall_controller.h"
#include "game/destructibles/noise_creator.h"
#include "game/destructibles/play_impulse_on_awake.h"
#include "game/destructibles/player_explosion_receiver.h"
#include "game/destructibles/rb_explosion_receiver.h"
#include "game/destructibles/run_dust_listener.h"
#include "game/effects/effects_types.h"
#include "platform/camera/camera_types.h"
#include "platform/core/type_registry.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/navigation/navigation_types.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_types.h"
#include "platform/render/renderer.h"

namespace game::destructibles {

void RegisterTypes() {
  // The guard is keyed by this function's own address and is taken before the other modules are
  // registered. A call that comes back here from one of them therefore returns immediately instead
  // of recursing.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterTypes)) return;
  platform::RegisterPhysicsTypes();
  platform::RegisterRenderTypes();
  auto& r = platform::TypeRegistry::Global();
  // The string is the name the registry files the type under, given separately from the C++ class,
  // so renaming a class need not change the name. Changing the string does change it for whatever
  // looks the type up.
  r.Add<NoiseCreator>("NoiseCreator");
  r.Add<MaterialScaler>("MaterialScaler");
  platform::RegisterNavigationTypes();
  game::camera::RegisterTypes();
  game::effects::RegisterTypes();
  // The shared receiver base is added before the concrete receivers; keep new receivers below it.
  // A new component of this module needs its own line in this list to be registered here.
  r.Add<ExplosionReceiverBase>("ExplosionReceiverBase");
  r.Add<PlayerExplosionReceiver>("PlayerExplosionReceiver");
  r.Add<RbExplosionReceiver>("RbExplosionReceiver");
  r.Add<BoxController>("BoxController");
  r.Add<BoxExplosionReceiver>("BoxExplosionReceiver");
  r.Add<ColliderScaler>("ColliderScaler");
  r.Add<DestructibleObject>("DestructibleObject");
  r.Add<DestructibleWindowController>("DestructibleWindowController");
  r.Add<DestructibleExplosionReceiver>("DestructibleExplosionReceiver");
  r.Add<BWallManager>("BWallManager");
  r.Add<BWallPieceCollisionListener>("BWallPieceCollisionListener");
  r.Add<MetalicWallController>("MetalicWallController");
  r.Add<RunDustListener>("RunDustListener");
  r.Add<PlayImpulseOnAwake>("PlayImpulseOnAwake");
  r.Add<DestroyObjectTimer>("DestroyObjectTimer");
}

}  // namespace game::destructibles

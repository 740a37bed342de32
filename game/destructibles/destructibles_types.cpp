#include "game/destructibles/destructibles_types.h"

#include "game/destructibles/box_controller.h"
#include "game/destructibles/box_explosion_receiver.h"
#include "game/destructibles/collider_scaler.h"
#include "game/destructibles/explosion_receiver_base.h"
#include "game/destructibles/material_scaler.h"
#include "game/destructibles/noise_creator.h"
#include "game/destructibles/player_explosion_receiver.h"
#include "game/destructibles/rb_explosion_receiver.h"
#include "game/effects/effects_types.h"
#include "game/player/player_types.h"
#include "platform/core/type_registry.h"
#include "platform/navigation/navigation_types.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_types.h"

namespace game::destructibles {

void RegisterTypes() {
  platform::RegisterPhysicsTypes();
  platform::RegisterRenderTypes();
  auto& r = platform::TypeRegistry::Global();
  r.Add<NoiseCreator>("NoiseCreator");
  r.Add<MaterialScaler>("MaterialScaler");
  platform::RegisterNavigationTypes();
  game::player::RegisterTypes();
  game::effects::RegisterTypes();
  r.Add<ExplosionReceiverBase>("ExplosionReceiverBase");
  r.Add<PlayerExplosionReceiver>("PlayerExplosionReceiver");
  r.Add<RbExplosionReceiver>("RbExplosionReceiver");
  r.Add<BoxController>("BoxController");
  r.Add<BoxExplosionReceiver>("BoxExplosionReceiver");
  r.Add<ColliderScaler>("ColliderScaler");
}

}  // namespace game::destructibles

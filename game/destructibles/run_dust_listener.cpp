/*
 * Probes for ground below the object on each update and plays the dust when contact ends,
 * comparing with the result kept from the previous update.
 */
#include "game/destructibles/run_dust_listener.h"

#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "platform/render/particle_system.h"

namespace game::destructibles {

void RunDustListener::Reflect(platform::TypeBuilder<RunDustListener>& t) {
  t.Field("dustPS", &RunDustListener::dustPS)
      .Field("liftoffDistance", &RunDustListener::liftoffDistance)
      .Field("extraDistance", &RunDustListener::extraDistance)
      .Field("radius", &RunDustListener::radius);
}

void RunDustListener::Update() {
  platform::RaycastHit hit;
  // The start is raised and the cast lengthened equally: with 0.5 extra and 0.2 liftoff it runs
  // 0.7 and ends 0.2 below the position.
  const platform::Vector3 origin = transform().Position() + platform::Vector3::Up() * extraDistance;
  // Triggers (capture zones, pickups) are not ground.
  const bool grounded = platform::Physics::SphereCast(
      origin, radius, platform::Vector3::Down(), hit, liftoffDistance + extraDistance,
      platform::Physics::kAllLayers, platform::QueryTriggerInteraction::Ignore);
  if (!grounded && _touching)
    if (platform::ParticleSystem* dust = dustPS.Get()) dust->Play();
  // Starts out false, so an object that begins in the air makes no dust before it has first
  // touched ground.
  _touching = grounded;
}

}  // namespace game::destructibles

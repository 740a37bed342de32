/*
 * Starts an effect at the first trigger entry by a capturable.
 */
#include "game/capture/particle_collision_controller.h"

#include "game/capture/i_capturable.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"

namespace game::capture {

void ParticleCollisionController::Reflect(platform::TypeBuilder<ParticleCollisionController>& t) {
  t.Field("particles", &ParticleCollisionController::particles);
}

void ParticleCollisionController::OnTriggerEnter(platform::Collider& other) {
  if (_isPlayed) return;
  if (!other.gameObject().GetComponentInParent<ICapturable>(true)) return;
  // Set before the particles are looked up, so a first entry with no effect assigned still uses up
  // the single play.
  _isPlayed = true;
  if (platform::ParticleSystem* p = particles.Get()) p->Play();
}

}  // namespace game::capture

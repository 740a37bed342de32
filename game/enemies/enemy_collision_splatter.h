#pragma once
// Kill feedback on an enemy body. A collision with a surface on kSplatLayer leaves a splat decal at the
// first contact, facing along the contact normal (parented to the surface when it is a body, so it moves
// with it), and plays splatVFX. A collision harder than splatImpulse (strictly) plays splatVFX too, at most
// once per splatCooldown seconds of game time. Collisions with kIgnoredLayers do neither. Splats are
// decals, so the renderer keeps only the newest of them (the oldest go first).
#include <string>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {
class ParticleSystem;
struct Collision;
}  // namespace platform

namespace game::enemies {

class EnemyCollisionSplatter : public platform::Component {
 public:
  static constexpr int kSplatLayer = 17;
  static constexpr int kIgnoredLayerA = 11;
  static constexpr int kIgnoredLayerB = 13;  // broken wall pieces

  std::string splat;  // level data: template path of the splat decal
  float splatCooldown = 1;
  float splatImpulse = 5;
  platform::Ref<platform::ParticleSystem> splatVFX;  // level data

  static void Reflect(platform::TypeBuilder<EnemyCollisionSplatter>& t);

  void OnCollisionEnter(const platform::Collision& collision) override;

  float SplatCooldownTimer() const { return _splatCooldownTimer; }

 private:
  void LeaveSplat(const platform::Collision& collision);
  void PlayVfx();

  float _splatCooldownTimer = 0;
};

}  // namespace game::enemies

#pragma once
// A wall of loose pieces. One piece struck hard enough breaks the whole wall once: the pieces turn
// dynamic and fly from the hit, their visuals shrink away and each piece's object goes when its visual is
// gone. The end of the wall's life goes to its spawner, which can rebuild it.
#include <vector>

#include "game/destructibles/i_spawn.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace platform {
class Collider;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace platform

namespace game::destructibles {

class BWallPieceCollisionListener;

class BWallManager : public platform::Component, public ISpawn {
 public:
  static constexpr int kBrokenPieceLayer = 13;

  // Level data.
  std::vector<platform::Ref<platform::Rigidbody>> bWallRBs;
  std::vector<platform::Ref<platform::Collider>> bWallColliders;
  std::vector<platform::Ref<platform::Transform>> bWallVisuals;
  std::vector<platform::Ref<BWallPieceCollisionListener>> bWallListeners;
  float scaleTime = 0.5f;
  platform::Ref<platform::ParticleSystem> breakingVFX;
  float breakingImpulse = 0;  // authoring value; each piece reads its own threshold

  static void Reflect(platform::TypeBuilder<BWallManager>& t);

  // Fills empty piece lists from the children, since there is no editor to list them.
  void Awake() override;

  void BreakWall(platform::Vector3 impulse, platform::Vector3 pos);
  bool IsBroken() const { return _broken; }

  platform::Event<>& OnLiveEnd() override { return _onLiveEnd; }

 private:
  bool _broken = false;
  platform::Event<> _onLiveEnd;
};

}  // namespace game::destructibles

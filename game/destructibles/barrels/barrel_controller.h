#pragma once
// The explosive barrel: a capturable object that explodes when it strikes something hard enough (impulse at
// or above minImpulseToExplode) or when an explosion reaches its receiver. Exploding swaps the intact model
// for debris, makes a noise, lays a scorch mark on the road below, plays its effect and hands one explosion
// record to every receiver in range (which may set off further barrels inside this call). The debris then
// shrinks away; at the end the barrel tells its spawner and removes itself.
//
// States: free -> captured (held: never explodes) -> pushed (thrown, until its first handled contact that
// does not blow it up) -> blown up -> shrinking -> removed. A contact with a capturable that is itself in
// flight is ignored entirely. isAlreadyBlownUp set in the level data means it never explodes.
#include <vector>

#include "game/capture/capture_object_base.h"
#include "game/destructibles/explosion_data.h"
#include "game/destructibles/i_destructible.h"
#include "game/destructibles/i_explosion_creator.h"
#include "game/destructibles/i_spawn.h"
#include "platform/core/event.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"

namespace platform {
class NavMeshObstacle;
class ParticleSystem;
}  // namespace platform

namespace game::destructibles {

class INoiseCreator;

class BarrelController : public game::capture::CaptureObjectBase,
                         public ISpawn,
                         public IExplosionCreator,
                         public IDestructible {
 public:
  // The scorch mark floats this far above the road.
  static constexpr float kScorchLift = 0.02f;

  platform::EventList<> onDestruct;                             // level data
  platform::Ref<platform::Collider> mainCollider;               // level data: the intact barrel
  std::vector<platform::Ref<platform::Rigidbody>> physicParts;  // level data: debris bodies
  bool isAlreadyBlownUp = false;                                // level data
  float explosionForce = 0;                                     // level data
  float explosionRadius = 0;                                    // level data, world units
  float minImpulseToExplode = 0;                                // level data, N s
  platform::Ref<platform::ParticleSystem> vfx;                  // level data
  platform::Ref<platform::GameObject> physicPartContainer;      // level data: debris, shown on exploding
  platform::Ref<platform::GameObject> staticPartContainer;      // level data: intact model
  platform::Ref<platform::GameObject> noiceCreator;             // level data: carries the noise creator
  platform::Ref<platform::NavMeshObstacle> navMeshObstacle;     // level data
  platform::Ref<platform::GameObject> scorch;                   // level data: decal, inactive until used
  int roadLayer = 0;                                            // level data: layers the scorch lies on
  int receiverLayer = 0;                                        // level data: layers searched for receivers
  platform::Ref<MaterialScaler> materialScaler;                 // level data
  bool showRadius = false;                                      // level data, editor display only
  platform::Color radiusColor = platform::Color::Clear();       // level data, editor display only

  static void Reflect(platform::TypeBuilder<BarrelController>& t);

  void Awake() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnDestroy() override;

  // Pushes every debris body with the record's radial force (its own strength, no multiplier).
  void PushPhysicParts(const ExplosionData& explosionData);

  // IExplosionCreator
  float MinImpulseToExplode() const override { return minImpulseToExplode; }
  bool IsAlreadyBlownUp() const override { return isAlreadyBlownUp; }
  float ExplosionForce() const override { return explosionForce; }
  float ExplosionRadius() const override { return explosionRadius; }
  int ReceiverLayer() const override { return receiverLayer; }
  // Starts the scaler, lays the scorch mark, plays the effect and dispatches the explosion. Does not mark
  // the barrel blown up: DestroyObject() does.
  void Explode() override;

  // IDestructible
  platform::Event<>& OnDestruct() override { return _onDestruct; }
  platform::GameObject* StaticPartContainer() const override { return staticPartContainer.Get(); }
  platform::GameObject* PhysicPartContainer() const override { return physicPartContainer.Get(); }
  platform::Collider* MainCollider() const override { return mainCollider.Get(); }
  platform::Rigidbody* MainPhysicPart() const override { return PushableRigidbody(); }
  const std::vector<platform::Ref<platform::Rigidbody>>& PhysicParts() const override { return physicParts; }
  MaterialScaler* GetMaterialScaler() const override { return materialScaler.Get(); }
  void ClearTrash() override;
  // Explodes, unless it already has or is held and not thrown.
  void DestroyObject() override;

  // ISpawn
  platform::Event<>& OnLiveEnd() override { return _onLiveEnd; }

 private:
  void LayScorch();
  void HandleScaleEnd();

  platform::Ref<INoiseCreator> _noiseCreator;
  platform::Ref<MaterialScaler> _subscribedScaler;
  platform::Event<> _onDestruct;
  platform::Event<> _onLiveEnd;
};

}  // namespace game::destructibles

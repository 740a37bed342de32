#pragma once
// A breakable box: a hard enough hit (impulse at or above minImpulseToExplode, thrown objects included) or
// an explosion swaps its intact model for loose debris, makes a noise and raises its destruction events;
// the debris then shrinks away through the material scaler, after which the box tells its spawner that its
// life has ended and removes itself. A box broken by a hit does not push its debris; explosions do, through
// the box's receiver.
//
// States: intact -> broken -> shrinking -> removed. DestroyObject() has no guard: every call repeats it.
#include <vector>

#include "game/destructibles/i_destructible.h"
#include "game/destructibles/i_spawn.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"

namespace platform {
class NavMeshObstacle;
}

namespace game::destructibles {

class INoiseCreator;

class BoxController : public platform::Component, public IDestructible, public ISpawn {
 public:
  platform::EventList<> onDestruct;                             // level data
  float minImpulseToExplode = 0;                                // level data, N s
  platform::Ref<platform::GameObject> physicPartContainer;      // level data: debris, shown on breaking
  platform::Ref<platform::GameObject> staticPartContainer;      // level data: intact model
  platform::Ref<platform::GameObject> noiseCreator;             // level data: carries the noise creator
  platform::Ref<platform::Collider> mainCollider;               // level data
  platform::Ref<platform::Rigidbody> mainPhysicPart;            // level data
  std::vector<platform::Ref<platform::Rigidbody>> physicParts;  // level data: debris bodies
  platform::Ref<platform::NavMeshObstacle> navMeshObstacle;     // level data
  platform::Ref<MaterialScaler> materialScaler;                 // level data

  static void Reflect(platform::TypeBuilder<BoxController>& t);

  void Start() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnDestroy() override;

  // IDestructible
  platform::Event<>& OnDestruct() override { return _onDestruct; }
  platform::GameObject* StaticPartContainer() const override { return staticPartContainer.Get(); }
  platform::GameObject* PhysicPartContainer() const override { return physicPartContainer.Get(); }
  platform::Collider* MainCollider() const override { return mainCollider.Get(); }
  platform::Rigidbody* MainPhysicPart() const override { return mainPhysicPart.Get(); }
  const std::vector<platform::Ref<platform::Rigidbody>>& PhysicParts() const override { return physicParts; }
  MaterialScaler* GetMaterialScaler() const override { return materialScaler.Get(); }
  void ClearTrash() override;
  void DestroyObject() override;

  // ISpawn
  platform::Event<>& OnLiveEnd() override { return _onLiveEnd; }

 private:
  void HandleScaleEnd();

  platform::Ref<INoiseCreator> _noiseCreator;
  platform::Ref<MaterialScaler> _subscribedScaler;
  platform::Event<> _onDestruct;
  platform::Event<> _onLiveEnd;
};

}  // namespace game::destructibles

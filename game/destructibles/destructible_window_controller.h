#pragma once
// A glass window: a hit at or above minImpulseVelocityToDestroy (any collider, thrown objects included)
// shatters it with a noise and asks the level's EffectManager for a slow motion at the window; the debris
// shrinks away and the window removes itself. Missing optional parts (noise source, scaler, obstacle,
// effect manager) are skipped. DestroyObject() has no guard.
#include <vector>

#include "game/destructibles/i_destructible.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"

namespace platform {
class NavMeshObstacle;
}

namespace game::destructibles {

class INoiseCreator;

class DestructibleWindowController : public platform::Component, public IDestructible {
 public:
  // Level data.
  platform::Ref<platform::GameObject> noiseCreator;
  float minImpulseVelocityToDestroy = 30;
  platform::Ref<platform::GameObject> physicPartContainer;
  platform::Ref<platform::GameObject> staticPartContainer;
  platform::Ref<platform::Collider> mainCollider;
  platform::Ref<platform::Rigidbody> mainPhysicPart;
  std::vector<platform::Ref<platform::Rigidbody>> physicParts;
  platform::Ref<MaterialScaler> materialScaler;
  platform::Ref<platform::NavMeshObstacle> navMeshObstacle;

  static void Reflect(platform::TypeBuilder<DestructibleWindowController>& t);

  void Awake() override;
  void OnDestroy() override;
  void OnCollisionEnter(const platform::Collision& collision) override;

  platform::Event<>& OnDestruct() override { return _onDestruct; }
  platform::GameObject* StaticPartContainer() const override { return staticPartContainer.Get(); }
  platform::GameObject* PhysicPartContainer() const override { return physicPartContainer.Get(); }
  platform::Collider* MainCollider() const override { return mainCollider.Get(); }
  platform::Rigidbody* MainPhysicPart() const override { return mainPhysicPart.Get(); }
  const std::vector<platform::Ref<platform::Rigidbody>>& PhysicParts() const override { return physicParts; }
  MaterialScaler* GetMaterialScaler() const override { return materialScaler.Get(); }
  void ClearTrash() override;
  void DestroyObject() override;

 private:
  void HandleScaleEnd();
  platform::Ref<INoiseCreator> _noiseCreator;
  platform::Ref<MaterialScaler> _subscribedScaler;
  platform::Event<> _onDestruct;
};

}  // namespace game::destructibles

#pragma once
// Breakable scenery that only explosions and death zones break: the intact model gives way to loose debris,
// which the material scaler (when there is one) shrinks away before the object removes itself. Without a
// scaler the debris stays. DestroyObject() has no guard: every call repeats it.
#include <vector>

#include "game/destructibles/i_destructible.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"

namespace game::destructibles {

class DestructibleObject : public platform::Component, public IDestructible {
 public:
  // Level data.
  platform::Ref<platform::GameObject> staticPartContainer;
  platform::Ref<platform::GameObject> physicPartContainer;
  platform::Ref<platform::Collider> mainCollider;
  platform::Ref<platform::Rigidbody> mainPhysicPart;
  std::vector<platform::Ref<platform::Rigidbody>> physicParts;
  platform::Ref<platform::GameObject> staticCollidersContainer;
  platform::Ref<MaterialScaler> materialScaler;

  static void Reflect(platform::TypeBuilder<DestructibleObject>& t);

  void Start() override;
  void OnDestroy() override;

  platform::Event<>& OnDestruct() override { return _onDestruct; }
  platform::GameObject* StaticPartContainer() const override { return staticPartContainer.Get(); }
  platform::GameObject* PhysicPartContainer() const override { return physicPartContainer.Get(); }
  platform::Collider* MainCollider() const override { return mainCollider.Get(); }
  platform::Rigidbody* MainPhysicPart() const override { return mainPhysicPart.Get(); }
  const std::vector<platform::Ref<platform::Rigidbody>>& PhysicParts() const override { return physicParts; }
  MaterialScaler* GetMaterialScaler() const override { return materialScaler.Get(); }
  void ClearTrash() override;
  void DestroyObject() override;

  // The authoring step: takes the scaler on this object (adding one when missing) and gives it the debris'
  // renderers. Content can wire it as an operation, since there is no editor to run it.
  void AddMaterialScaler();

 private:
  void HandleScaleEnd();
  platform::Ref<MaterialScaler> _subscribedScaler;
  platform::Event<> _onDestruct;
};

}  // namespace game::destructibles

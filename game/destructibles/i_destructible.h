#pragma once
// An object that swaps its intact model for loose debris bodies when it breaks. Explosion receivers and
// death zones break it through DestroyObject(); money spawners and auto-lock markers watch OnDestruct().
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"

namespace platform {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace platform

namespace game::destructibles {

class MaterialScaler;

class IDestructible {
 public:
  virtual ~IDestructible() = default;

  // Raised when the object is destroyed; each implementer says exactly when. Subscribe and unsubscribe here.
  virtual platform::Event<>& OnDestruct() = 0;
  // Parent of the intact model.
  virtual platform::GameObject* StaticPartContainer() const = 0;
  // Parent of the debris bodies.
  virtual platform::GameObject* PhysicPartContainer() const = 0;
  // Collider of the intact object.
  virtual platform::Collider* MainCollider() const = 0;
  // Body of the intact object.
  virtual platform::Rigidbody* MainPhysicPart() const = 0;
  // The debris bodies that explosions push; entries read as none once destroyed.
  virtual const std::vector<platform::Ref<platform::Rigidbody>>& PhysicParts() const = 0;
  // Shrinks the debris away; may be none.
  virtual game::destructibles::MaterialScaler* GetMaterialScaler() const = 0;
  // Starts removing the debris at once.
  virtual void ClearTrash() = 0;
  // Breaks the object.
  virtual void DestroyObject() = 0;
};

// The swap every breaking box and window makes: the intact collider off, its body kinematic, the intact
// model hidden and the debris shown.
void SwapIntactForDebris(const IDestructible& d);

}  // namespace game::destructibles

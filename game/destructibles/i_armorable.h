#pragma once
// Armour that falls off an object in parts before the object itself can break.
#include <vector>

#include "platform/core/object.h"

namespace platform {
class GameObject;
class Rigidbody;
}  // namespace platform

namespace game::destructibles {

struct DestructableArmorPart {
  std::vector<platform::Ref<platform::Rigidbody>> rbParts;
  std::vector<platform::Ref<platform::GameObject>> objsToEnable;
  std::vector<platform::Ref<platform::GameObject>> objsToDisable;
};

class IArmorable {
 public:
  virtual ~IArmorable() = default;
  virtual int ArmorHealth() const = 0;
  virtual const std::vector<DestructableArmorPart>& ArmorParts() const = 0;
  virtual float ArmorDropForce() const = 0;
  virtual bool IsArmorBroken() const = 0;
  virtual void BreakArmorParts() = 0;
};

}  // namespace game::destructibles

#pragma once
// A gameplay object that its stage prepares when the stage becomes current (stage triggers, finish doors,
// elevators). The stage finds them below its playground, inactive ones included, in hierarchy order.
namespace platform {
class Transform;
}

namespace game::missions {

class IStageGameplayObject {
 public:
  virtual ~IStageGameplayObject() = default;
  // The playground of the stage that owns the object.
  virtual platform::Transform* Playground() const = 0;
  virtual void SetPlayground(platform::Transform* playground) = 0;
  // The state the object has once its stage is completed (a resumed level skips past it).
  virtual void EnableCompleteState() = 0;
  // Called when its stage becomes current.
  virtual void Init() = 0;
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
};

}  // namespace game::missions

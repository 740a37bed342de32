#pragma once
// Forces a group of objects to be captured one after another, in list order. Only the current object's
// pushable body detects collisions (so only it reaches the capture zone); the others wait with collisions
// off. A waiting body that is dynamic is made kinematic too, since without collisions it would fall through
// the floor; it gets its own setting back when its turn comes. Captured objects keep collisions off (what
// collides after the throw are their other bodies, such as an enemy's ragdoll). After the last capture, or
// at once with an empty list, the component removes itself. Missing entries are passed over.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {
class Rigidbody;
}

namespace game::capture {

class CaptureObjectBase;

class CaptureOrder : public platform::Component {
 public:
  std::vector<platform::Ref<CaptureObjectBase>> order;        // level data, in capture order
  platform::Ref<CaptureObjectBase> currentCaptureObjectBase;  // the one that may be captured now

  static void Reflect(platform::TypeBuilder<CaptureOrder>& t);

  void Awake() override;
  void OnDestroy() override;

  int CurrentIndex() const { return _currentCaptureObjectIndex; }

 private:
  void OnCaptured();
  // Moves to the first existing entry at or after `index`; removes the component when there is none.
  void MakeCurrent(int index);
  void Gate(platform::Rigidbody& body);
  void Release(platform::Rigidbody& body);

  int _currentCaptureObjectIndex = 0;
  std::vector<platform::Ref<CaptureObjectBase>> _subscribed;
  std::vector<platform::Ref<platform::Rigidbody>> _madeKinematic;
  bool _done = false;
};

}  // namespace game::capture

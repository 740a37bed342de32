#pragma once
// The level's pickup trigger: every collectable whose collider stays inside it and that may be collected
// is collected.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {
class Collider;
}

namespace game::capture {
class ColliderListener;
}

namespace game::economy {

class ObjectCollector : public platform::Component {
 public:
  platform::Ref<game::capture::ColliderListener> colliderListener;  // level data

  static void Reflect(platform::TypeBuilder<ObjectCollector>& t);
  void Start() override;
  void OnDestroy() override;

 private:
  void OnStay(platform::Collider& other);
  int _subscription = -1;
};

}  // namespace game::economy

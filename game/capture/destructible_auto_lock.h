#pragma once
// The auto-lock marker of a destructible object: it switches itself off when the object breaks.
#include "game/capture/auto_lock.h"

namespace game::destructibles {
class IDestructible;
}

namespace game::capture {

class DestructibleAutoLock : public AutoLock {
 public:
  static void Reflect(platform::TypeBuilder<DestructibleAutoLock>& t) { t.Base<AutoLock>(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  platform::Ref<game::destructibles::IDestructible> _destructible;
  int _subscription = 0;
};

}  // namespace game::capture

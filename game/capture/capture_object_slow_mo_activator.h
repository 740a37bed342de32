#pragma once
// Slow motion for a thrown object: its throw starts the activator's countdown, and slow motion may be asked
// for (ActivateSlowMo, bound in level data, e.g. to the object's OnHit) only from the throw until the
// countdown ends, so that the hit of a thrown object slows the game and a bump before or long after the
// throw does not. The level data's isCanActivateSlowMo still switches it off altogether.
#include "game/effects/slow_mo_activator.h"
#include "platform/core/type_registry.h"

namespace game::capture {

class ICapturable;

class CaptureObjectSlowMoActivator : public game::effects::SlowMoActivator {
 public:
  static void Reflect(platform::TypeBuilder<CaptureObjectSlowMoActivator>& t);

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnPushed();
  void OnCountdownEnd();

  platform::Ref<ICapturable> _captureObject;
  bool _allowedByLevelData = true;
};

}  // namespace game::capture

#pragma once
// The floater of a capturable object: when the object is captured it takes a free capture point of the
// object's kind from the player's capture manager and floats there; when the capture is reset (just before
// the throw) it stops, so the throw takes over the body. With no free point the object is captured but
// stays where it is. The capture manager frees every point at the player's next stop.
#include "game/capture/physic_floater_base.h"

namespace game::capture {

class ICapturable;

class PullableObjectPhysicFloater : public PhysicFloaterBase {
 public:
  static void Reflect(platform::TypeBuilder<PullableObjectPhysicFloater>& t) { t.Base<PhysicFloaterBase>(); }

  void Awake() override;
  void OnDestroy() override;

  void OnCapture();

 private:
  platform::Ref<ICapturable> _capturableObject;  // the capturable on this object
};

}  // namespace game::capture

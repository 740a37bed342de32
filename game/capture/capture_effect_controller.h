#pragma once
// Feeds the global shader float "_GlobalTime" (game time in seconds, wrapped at 256 so that it keeps its
// precision) that the capture glow pulses with. One per level is enough.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace game::capture {

class CaptureEffectController : public platform::Component {
 public:
  static constexpr const char* kGlobalTime = "_GlobalTime";
  static constexpr float kWrap = 256;

  static void Reflect(platform::TypeBuilder<CaptureEffectController>&) {}

  void Update() override;
};

}  // namespace game::capture

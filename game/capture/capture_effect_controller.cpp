/*
 * Sends wrapped game time to the shaders once per frame: at 300 seconds they get 44.
 */
#include "game/capture/capture_effect_controller.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/render/shader.h"

namespace game::capture {

void CaptureEffectController::Update() {
  platform::Shader::SetGlobalFloat(kGlobalTime, std::fmod(platform::Time::GameTime(), kWrap));
}

}  // namespace game::capture

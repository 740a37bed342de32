/*
 * Drives a material property from full size down to nothing, frame by frame, and then announces
 * the end and destroys the renderers' objects. ActivateScaling only sets a flag; Update does the
 * work, first using up the delay and then lowering the progress.
 */
#include "game/destructibles/material_scaler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"

namespace game::destructibles {

void MaterialScaler::Reflect(platform::TypeBuilder<MaterialScaler>& t) {
  t.Field("materialScaleKey", &MaterialScaler::materialScaleKey)
      .Field("scaleDelay", &MaterialScaler::scaleDelay)
      .Field("scaleSpeed", &MaterialScaler::scaleSpeed)
      .Field("scaleProgress", &MaterialScaler::scaleProgress)
      .Field("rendererToScale", &MaterialScaler::rendererToScale)
      .Operation("ActivateScaling", &MaterialScaler::ActivateScaling);
}

void MaterialScaler::ActivateScaling() {
  // With nothing to shrink the scaler stays idle, so OnScaleEnd is not raised and an owner waiting
  // for it stays in place.
  if (rendererToScale.empty()) return;
  // Written as a negated test so that NaN is caught along with zero and negative speeds.
  if (!(scaleSpeed > 0) || !std::isfinite(scaleSpeed)) {
    // Debris that never shrinks would never be removed.
    platform::Log::Warning("MaterialScaler on '" + gameObject().Name() + "', field 'scaleSpeed': " +
                           std::to_string(scaleSpeed) + " is not a positive speed; 1 is used");
    scaleSpeed = 1;
  }
  m_isScalingActivated = true;
}

void MaterialScaler::SetRenderers(std::vector<platform::Ref<platform::Renderer>> renderers) {
  rendererToScale = std::move(renderers);
}

void MaterialScaler::AddRendererParts(const std::vector<platform::Ref<platform::Rigidbody>>& parts) {
  rendererToScale.clear();
  for (const auto& part : parts) {
    platform::Rigidbody* body = part.Get();
    if (!body) continue;
    std::vector<platform::Renderer*> found;
    body->gameObject().GetComponentsInChildren(found, true);
    for (platform::Renderer* r : found) rendererToScale.emplace_back(r);
  }
}

void MaterialScaler::Update() {
  if (!m_isScalingActivated) return;
  const float dt = platform::Time::DeltaTime();
  scaleDelay -= dt;
  if (scaleDelay > 0) return;

  // Tested before the progress is lowered, so the value 0 is written on one frame and the end
  // comes on the next. With a delay of 1, a speed of 1 and frames of 0.25 s, updates four to seven
  // write 0.75, 0.5, 0.25 and 0, and the eighth raises the event.
  if (scaleProgress <= 0) {
    OnScaleEnd.Invoke();
    // Cleared after the event, so a listener that calls ActivateScaling does not restart the
    // scaler.
    m_isScalingActivated = false;
    for (auto& r : rendererToScale)
      if (platform::Renderer* renderer = r.Get()) platform::Destroy(&renderer->gameObject());
  }
  scaleProgress = std::clamp(scaleProgress - scaleSpeed * dt, 0.0f, 1.0f);
  for (auto& r : rendererToScale)
    if (platform::Renderer* renderer = r.Get())
      renderer->Material().SetFloat(materialScaleKey, scaleProgress);
}

}  // namespace game::destructibles

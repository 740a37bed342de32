#pragma once
// Shrinks debris away: after `scaleDelay` seconds it lowers `scaleProgress` from 1 to 0 at `scaleSpeed` per
// second, writing it to a float property of every listed renderer's material (the debris shaders shrink or
// fade by it). On the first frame that finds the progress at 0 it raises OnScaleEnd once and destroys the
// renderers' objects (at the end of that frame).
//
// States: idle -> waiting (ActivateScaling) -> shrinking -> ended. Activating a running scaler changes
// nothing.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"

namespace platform {
class Renderer;
class Rigidbody;
}  // namespace platform

namespace game::destructibles {

class MaterialScaler : public platform::Component {
 public:
  std::string materialScaleKey = "_Scale";  // level data: the float property driven
  float scaleDelay = 1;                     // level data, seconds; counted down in place
  float scaleSpeed = 1;                     // level data, progress per second
  float scaleProgress = 1;                  // 1 (full size) .. 0
  std::vector<platform::Ref<platform::Renderer>> rendererToScale;  // level data

  // Raised once, when the shrinking ends.
  platform::Event<> OnScaleEnd;

  static void Reflect(platform::TypeBuilder<MaterialScaler>& t);

  void Update() override;

  // Starts the scaler, but only when it has renderers to drive.
  void ActivateScaling();
  void SetRenderers(std::vector<platform::Ref<platform::Renderer>> renderers);
  // Lists every renderer on the given bodies' objects and below them (the debris of its owner).
  void AddRendererParts(const std::vector<platform::Ref<platform::Rigidbody>>& parts);
  bool IsScalingActivated() const { return m_isScalingActivated; }

 private:
  bool m_isScalingActivated = false;
};

}  // namespace game::destructibles

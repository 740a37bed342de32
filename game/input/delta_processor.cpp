/*
 * Merges a mouse and a touch source into one movement vector. Update refreshes both sources,
 * GetRawInput picks one and scales it per axis, and GetInput divides the result by the screen size
 * when asked to. Update has to run first in a frame, since the mouse positions are those of its
 * last call.
 */
#include "game/input/delta_processor.h"

#include "platform/input/screen.h"

namespace game::input {

void DeltaProcessor::Reflect(platform::TypeBuilder<DeltaProcessor>& t) {
  t.Field("normalizedToScreenSize", &DeltaProcessor::normalizedToScreenSize)
      .Field("mouseCoefficients", &DeltaProcessor::mouseCoefficients)
      .Field("touchCoefficients", &DeltaProcessor::touchCoefficients)
      .Field("mouseProcessor", &DeltaProcessor::mouseProcessor)
      .Field("touchProcessor", &DeltaProcessor::touchProcessor);
}

void DeltaProcessor::Update() {
  mouseProcessor.Update();
  touchProcessor.Update();
}

bool DeltaProcessor::HasInput() const {
  return mouseProcessor.HasInput() || touchProcessor.HasInput();
}

platform::Vector2 DeltaProcessor::GetInput() {
  platform::Vector2 raw = GetRawInput();
  return normalizedToScreenSize ? NormalizeToScreenSize(raw) : raw;
}

// Each axis has its own divisor: on a 1000 by 500 screen, (100, 50) becomes (0.1, 0.1).
platform::Vector2 DeltaProcessor::NormalizeToScreenSize(platform::Vector2 v) {
  // The platform refuses non-positive screen sizes, so the division is safe.
  return {v.x / static_cast<float>(platform::Screen::Width()),
          v.y / static_cast<float>(platform::Screen::Height())};
}

platform::Vector2 DeltaProcessor::GetRawInput() {
  // Touch is tested first, so with a finger down and the button held the result is the touch
  // alone, not a sum.
  if (touchProcessor.HasInput())
    return platform::Vector2::Scale(touchProcessor.GetInput().deltaPosition, touchCoefficients);
  if (mouseProcessor.HasInput())
    return platform::Vector2::Scale(mouseProcessor.GetInput().DeltaPosition(), mouseCoefficients);
  return platform::Vector2::Zero();
}

}  // namespace game::input

#pragma once
// The pointer's movement in the current frame, from a touch (preferred) or a held mouse button, scaled per
// source and optionally expressed as a fraction of the screen.
#include "game/input/i_input_processor.h"
#include "game/input/mouse_input.h"
#include "game/input/touch_input.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace game::input {

class DeltaProcessor : public platform::Component, public IInputProcessor<platform::Vector2> {
 public:
  bool normalizedToScreenSize = false;  // level data
  platform::Vector2 mouseCoefficients;
  platform::Vector2 touchCoefficients;
  MouseInput mouseProcessor;  // fields set in level data
  TouchInput touchProcessor;  // fields set in level data

  static void Reflect(platform::TypeBuilder<DeltaProcessor>& t);

  // Frame step, and the processor update: the mouse first, then the touch.
  void Update() override;

  bool HasInput() const override;
  platform::Vector2 GetInput() override;

  static platform::Vector2 NormalizeToScreenSize(platform::Vector2 v);

 private:
  platform::Vector2 GetRawInput();
};

}  // namespace game::input

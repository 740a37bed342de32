#pragma once
// Reads one entry of the platform's current touch list.
#include "game/input/i_input_processor.h"
#include "platform/core/field_codec.h"
#include "platform/input/touch.h"

namespace game::input {

class TouchInput : public IInputProcessor<platform::Touch> {
 public:
  int fingerIndex = 0;  // level data: index into this frame's touch list, not a finger id

  static void Reflect(platform::StructBuilder<TouchInput>& b) {
    b.Field("fingerIndex", &TouchInput::fingerIndex);
  }

  bool HasInput() const override;
  // Callers ask HasInput() first; without it the result is an empty, cancelled touch.
  platform::Touch GetInput() override { return Touch(); }
  void Update() override {}

  platform::Touch Touch() const;
};

}  // namespace game::input

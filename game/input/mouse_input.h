#pragma once
// Tracks one mouse button as a click cycle (press, hold, release) with the pointer's positions.
#include <string>
#include <vector>

#include "game/input/click_info.h"
#include "game/input/i_input_processor.h"
#include "platform/core/field_codec.h"

namespace game::input {

enum class MouseButton : int32_t { left = 0, right = 1, middle = 2 };

class MouseInput : public IInputProcessor<ClickInfo&> {
 public:
  MouseButton mouseButton = MouseButton::left;  // level data

  static void Reflect(platform::StructBuilder<MouseInput>& b) {
    b.Field("mouseButton", &MouseInput::mouseButton);
  }

  // True while the watched button is held down.
  bool HasInput() const override;
  // Always the same record, owned by this processor.
  ClickInfo& GetInput() override { return _info; }
  // Reads the button and the pointer and advances the click cycle.
  void Update() override;

  ClickInfo& Info() { return _info; }
  const ClickInfo& Info() const { return _info; }
  void SetInfo(const ClickInfo& info) { _info = info; }

 private:
  void OnDown();
  void OnUp();

  ClickInfo _info;
};

}  // namespace game::input

namespace platform {
template <>
struct EnumNames<game::input::MouseButton> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names{"left", "right", "middle"};
    return &names;
  }
};
}  // namespace platform

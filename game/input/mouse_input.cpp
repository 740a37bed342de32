/*
 * Samples the button and the pointer once per Update and moves the click record on by at most one
 * phase. From idle, reads of pressed, pressed, released give down, hold, up.
 */
#include "game/input/mouse_input.h"

#include "platform/input/input.h"

namespace game::input {

bool MouseInput::HasInput() const {
  return platform::Input::GetMouseButton(static_cast<int>(mouseButton));
}

void MouseInput::Update() {
  const bool pressed = HasInput();
  // Saved before curPos is overwritten, so the two span exactly one Update.
  _info.prevPos = _info.curPos;
  _info.curPos = platform::Input::MousePosition();
  switch (_info.phase) {
    case ClickPhase::idle:
    // A released button stays in up until the next press; nothing here returns it to idle.
    case ClickPhase::up:
      if (pressed) OnDown();
      break;
    case ClickPhase::down:
      if (pressed) {
        _info.phase = ClickPhase::hold;
      } else {
        OnUp();
      }
      break;
    case ClickPhase::hold:
      if (!pressed) OnUp();
      break;
  }
}

void MouseInput::OnDown() {
  _info.phase = ClickPhase::down;
  _info.startPos = _info.curPos;
}

void MouseInput::OnUp() {
  _info.phase = ClickPhase::up;
}

}  // namespace game::input

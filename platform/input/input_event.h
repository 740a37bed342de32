#pragma once
// One raw input event, as the desktop layer, a test or a replay hands it to the InputSystem. Positions are
// screen pixels with the origin at the bottom left (the desktop layer converts SDL's y-down).
#include "platform/input/key_code.h"
#include "platform/input/touch.h"
#include "platform/math/vector.h"

namespace platform {

enum class InputEventKind { Touch, MouseButton, MouseMove, Scroll, Key, Quit };

struct InputEvent {
  InputEventKind kind = InputEventKind::Quit;
  int id = 0;                            // Touch: finger id; MouseButton: 0 left, 1 right, 2 middle
  TouchPhase phase = TouchPhase::Began;  // Touch
  bool down = false;                     // MouseButton, Key
  KeyCode key = KeyCode::None;           // Key
  Vector2 position;                      // Touch, MouseButton, MouseMove
  Vector2 delta;                         // Scroll; MouseMove when hasDelta (relative motion, locked cursor)
  bool hasDelta = false;
};

inline InputEvent TouchEvent(int fingerId, TouchPhase phase, Vector2 position) {
  InputEvent e;
  e.kind = InputEventKind::Touch;
  e.id = fingerId;
  e.phase = phase;
  e.position = position;
  return e;
}
inline InputEvent MouseButtonEvent(int button, bool down, Vector2 position) {
  InputEvent e;
  e.kind = InputEventKind::MouseButton;
  e.id = button;
  e.down = down;
  e.position = position;
  return e;
}
inline InputEvent MouseMoveEvent(Vector2 position) {
  InputEvent e;
  e.kind = InputEventKind::MouseMove;
  e.position = position;
  return e;
}
// Relative motion: the delta counts even when the position does not change (locked cursor).
inline InputEvent MouseMotionEvent(Vector2 position, Vector2 delta) {
  InputEvent e = MouseMoveEvent(position);
  e.delta = delta;
  e.hasDelta = true;
  return e;
}
inline InputEvent ScrollEvent(Vector2 delta) {
  InputEvent e;
  e.kind = InputEventKind::Scroll;
  e.delta = delta;
  return e;
}
inline InputEvent KeyEvent(KeyCode key, bool down) {
  InputEvent e;
  e.kind = InputEventKind::Key;
  e.key = key;
  e.down = down;
  return e;
}
inline InputEvent QuitEvent() {
  return InputEvent{};
}

}  // namespace platform

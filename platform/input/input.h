#pragma once
// Game code's view of this frame's input (the current engine's InputSystem).
#include <vector>

#include "platform/input/input_system.h"

namespace platform {

class Input {
 public:
  static InputSystem& System();

  static int TouchCount() { return static_cast<int>(System().Touches().size()); }
  // Index 0 is the first in the list (the oldest finger still listed). Out of range logs an error and gives
  // fingerId -1, phase Canceled.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& Touches() { return System().Touches(); }

  // Buttons: 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button) { return System().MouseButton(button); }
  static bool GetMouseButtonDown(int button) { return System().MouseButtonDown(button); }
  static bool GetMouseButtonUp(int button) { return System().MouseButtonUp(button); }
  static Vector2 MousePosition() { return System().MousePosition(); }
  static Vector2 MouseDelta() { return System().MouseDelta(); }
  static Vector2 MouseScrollDelta() { return System().ScrollDelta(); }

  static bool GetKey(KeyCode key) { return System().Key(key); }
  static bool GetKeyDown(KeyCode key) { return System().KeyDown(key); }
  static bool GetKeyUp(KeyCode key) { return System().KeyUp(key); }

  static bool QuitRequested() { return System().QuitRequested(); }
  static bool CursorLocked() { return System().CursorLocked(); }
  static void SetCursorLocked(bool locked) { System().SetCursorLocked(locked); }
};

}  // namespace platform

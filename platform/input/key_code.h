#pragma once
// Keyboard keys the game and its debug tools read. Values are dense from None so that content can name them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_codec.h"

namespace platform {

// clang-format off
enum class KeyCode {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Space, Return, Escape, Tab, Backspace, Delete,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Period, Comma, Keypad0,
  Count
};
// clang-format on

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// "LeftShift", "A", "Alpha3", "F12"... Unknown names give KeyCode::None.
KeyCode KeyCodeFromName(std::string_view name);
// The name KeyCodeFromName accepts; "None" for out-of-range values.
std::string_view KeyCodeName(KeyCode key);

// All names in value order (index = value), for content fields of type KeyCode.
const std::vector<std::string>& KeyCodeNames();

template <>
struct EnumNames<KeyCode> {
  static const std::vector<std::string>* Get() { return &KeyCodeNames(); }
};

}  // namespace platform

/*
 * Builds the key name table once and reads it both ways, by index for a code and by linear search
 * for a name; a name's index is its KeyCode value, so the table must follow the enum's order.
 */
#include "platform/input/key_code.h"

namespace platform {

const std::vector<std::string>& KeyCodeNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"None"};
    // None holds index 0, so A to Z take 1 to 26 and Alpha0 to Alpha9 take 27 to 36; a name
    // inserted here shifts all later ones.
    for (char c = 'A'; c <= 'Z'; ++c) n.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) {
      std::string name = "Alpha";
      name.push_back(c);
      n.push_back(std::move(name));
    }
    for (const char* s :
         {"UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Space", "Return", "Escape", "Tab", "Backspace",
          "Delete", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt"})
      n.emplace_back(s);
    for (int i = 1; i <= 12; ++i) {
      std::string name = "F";
      name.append(std::to_string(i));
      n.push_back(std::move(name));
    }
    for (const char* s : {"Period", "Comma", "Keypad0"}) n.emplace_back(s);
    return n;
  }();
  return names;
}

KeyCode KeyCodeFromName(std::string_view name) {
  const auto& names = KeyCodeNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

std::string_view KeyCodeName(KeyCode key) {
  const auto& names = KeyCodeNames();
  const int i = static_cast<int>(key);
  if (i < 0 || i >= static_cast<int>(names.size())) return names[0];
  return names[static_cast<size_t>(i)];
}

}  // namespace platform

#pragma once
// A text label. Only the data lives here; the renderer lays out the glyphs.
#include <string>
#include <vector>

#include "platform/ui/graphic.h"

namespace platform {

// clang-format off
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
// clang-format on

class Text : public Graphic {
 public:
  std::string text;
  std::string font;   // font name; empty: the default font
  int fontSize = 14;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;

  Text() { color = Color(0.196f, 0.196f, 0.196f, 1.0f); }
  static void Reflect(TypeBuilder<Text>& t);
};

template <>
struct EnumNames<TextAnchor> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                   "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                   "LowerLeft",  "LowerCenter",  "LowerRight"};
    return &names;
  }
};

}  // namespace platform

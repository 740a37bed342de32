#pragma once
// A text label. Only the data lives here; the renderer lays out the glyphs. An outline (a copy of the glyphs
// pushed `outlineWidth` canvas units each way) or a drop shadow (one copy at `shadowOffset`) keeps it
// readable over a bright level. Content:
//   {"type": "Text", "text": "Tap", "fontSize": 40, "outlineColor": [0, 0, 0, 1], "outlineWidth": 2,
//    "shadowOffset": [2, -2], "numberFormat": "{0:N0} coins"}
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
  Color outlineColor = Color(0, 0, 0, 1);
  float outlineWidth = 0.0f;  // canvas units; 0 draws none
  Color shadowColor = Color(0, 0, 0, 0.5f);
  Vector2 shadowOffset;  // canvas units, x right, y up; zero draws none
  // Used by SetNumber(): a number format or a pattern with "{0}" (see number_format.h).
  std::string numberFormat;

  Text() { color = Color(0.196f, 0.196f, 0.196f, 1.0f); }
  static void Reflect(TypeBuilder<Text>& t);

  // Shows `value` through numberFormat.
  void SetNumber(double value);
  bool HasOutline() const;
  bool HasShadow() const;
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

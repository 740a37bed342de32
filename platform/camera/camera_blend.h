#pragma once
// How the brain moves from one virtual camera to the next: a curve over a time in seconds.
#include <string>
#include <vector>

#include "platform/core/field_codec.h"

namespace platform {

enum class CameraBlendStyle { Cut, EaseInOut, EaseIn, EaseOut, HardIn, HardOut, Linear };
template <>
struct EnumNames<CameraBlendStyle> {
  static const std::vector<std::string>* Get();
};

struct CameraBlendDefinition {
  CameraBlendStyle style = CameraBlendStyle::EaseInOut;
  float time = 2;  // seconds

  static void Reflect(StructBuilder<CameraBlendDefinition>& b) {
    b.Field("style", &CameraBlendDefinition::style).Field("time", &CameraBlendDefinition::time);
  }
  // The blend weight at a fraction `t` in [0, 1] of the time.
  float Weight(float t) const;
  bool IsCut() const { return style == CameraBlendStyle::Cut || !(time > 0); }
};

}  // namespace platform

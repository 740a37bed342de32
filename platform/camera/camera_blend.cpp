/*
 * Maps a blend style and an elapsed fraction to a weight with small polynomials; every style ends
 * at 1, and all but Cut start from 0.
 */
#include "platform/camera/camera_blend.h"

#include "platform/math/mathf.h"

namespace platform {

const std::vector<std::string>* EnumNames<CameraBlendStyle>::Get() {
  static const std::vector<std::string> names = {"Cut",    "EaseInOut", "EaseIn", "EaseOut",
                                                 "HardIn", "HardOut",   "Linear"};
  return &names;
}

float CameraBlendDefinition::Weight(float t) const {
  t = mathf::Clamp01(t);
  switch (style) {
    case CameraBlendStyle::Cut:
      return 1;
    case CameraBlendStyle::EaseInOut:
      // Flat at both ends: t = 0.25 gives 0.0625 * 2.5 = 0.15625.
      return t * t * (3 - 2 * t);
    case CameraBlendStyle::EaseIn:
      return t * t;
    case CameraBlendStyle::EaseOut:
      return t * (2 - t);
    case CameraBlendStyle::HardIn:
      return t * t * t;
    case CameraBlendStyle::HardOut:
      // HardIn mirrored: t = 0.5 gives 0.875 here, 0.125 there.
      return 1 - (1 - t) * (1 - t) * (1 - t);
    case CameraBlendStyle::Linear:
      return t;
  }
  return t;
}

}  // namespace platform

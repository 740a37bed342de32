#pragma once
// Colour ramp over 0..1 with separate colour and alpha keys, as authored in the level data.
#include <vector>

#include "platform/math/color.h"

namespace platform {

struct GradientColorKey {
  Color color;  // its alpha is ignored: alpha comes from the alpha keys
  float time = 0;
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
};

enum class GradientMode {
  Blend,  // linear between neighbouring keys
  Fixed,  // each key's value holds from the previous key up to and including its own time
};

class Gradient {
 public:
  GradientMode mode = GradientMode::Blend;

  // Opaque white.
  Gradient();

  // Keys are sorted by time and their times clamped to 0..1; keys with non-finite times are dropped. An
  // empty list falls back to white (colour) or opaque (alpha).
  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);

  // t is clamped to 0..1; before the first key and after the last the end keys hold.
  Color Evaluate(float t) const;

  const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys_; }

 private:
  std::vector<GradientColorKey> colorKeys_;  // sorted by time, never empty
  std::vector<GradientAlphaKey> alphaKeys_;  // sorted by time, never empty
};

}  // namespace platform

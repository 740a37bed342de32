#pragma once
// Shapes described by signed distance: negative inside, positive outside, in units of the shape's box,
// which spans -1..1 on both axes (y up). A distance field sampled from them and drawn with a one-pixel
// ramp keeps its edge crisp at every scale, so sprites need no art files.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/field_codec.h"
#include "platform/math/vector.h"

namespace platform {

enum class SdfShapeType { None, Circle, Ring, RoundedRect, Arrow, Star, Key, Coin, Check };

template <>
struct EnumNames<SdfShapeType> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names = {"None", "Circle", "Ring", "RoundedRect", "Arrow",
                                                   "Star", "Key",    "Coin", "Check"};
    return &names;
  }
};

struct SdfShapeParams {
  float thickness = 0.25f;     // ring and check stroke: fraction of the box's half size
  float cornerRadius = 0.35f;  // rounded rectangle corners: fraction of the box's half size
  float aspect =
      1.0f;  // rounded rectangle width / height; the box is its shorter side (a field of that ratio)
  float extent = 0.9f;  // rounded rectangle half size in box units (others keep 0.9 for their ramp)
};

// Signed distance from `p` (box units) to the shape's edge. None is everywhere outside.
float SdfDistance(SdfShapeType shape, Vector2 p, const SdfShapeParams& params = {});

// A `width` x `height` field, row 0 at the bottom. Each byte is 255 * (0.5 - d / (2 * spread)) clamped,
// with d the distance in texels: 128 lies on the edge, and `spread` texels either side are kept.
std::vector<uint8_t> SdfField(SdfShapeType shape, int width, int height, float spread,
                              const SdfShapeParams& params = {});

}  // namespace platform

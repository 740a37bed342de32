#include "platform/ui/sdf_shape.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"

namespace platform {

namespace {
// Shapes keep this margin inside the box so that the ramp around the edge is not cut off.
constexpr float kExtent = 0.9f;

float Length(Vector2 v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

float Box(Vector2 p, Vector2 half, float radius) {
  const Vector2 q(std::fabs(p.x) - half.x + radius, std::fabs(p.y) - half.y + radius);
  const Vector2 outside(std::max(q.x, 0.0f), std::max(q.y, 0.0f));
  return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 pa = p - a, ba = b - a;
  const float len2 = ba.x * ba.x + ba.y * ba.y;
  const float h = len2 > 0 ? mathf::Clamp01((pa.x * ba.x + pa.y * ba.y) / len2) : 0.0f;
  return Length(pa - ba * h);
}

// Exact distance to a convex or concave polygon (even-odd inside test).
float Polygon(Vector2 p, const Vector2* v, int n) {
  float d = Length(p - v[0]);
  bool inside = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    d = std::min(d, Segment(p, v[j], v[i]));
    if ((v[i].y > p.y) != (v[j].y > p.y) &&
        p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return inside ? -d : d;
}

float Star(Vector2 p) {
  Vector2 v[10];
  for (int i = 0; i < 10; ++i) {
    const float a = kPi * 0.5f + static_cast<float>(i) * kPi / 5.0f;
    const float r = i % 2 == 0 ? kExtent : kExtent * 0.42f;
    v[i] = Vector2(std::cos(a) * r, std::sin(a) * r - 0.05f);
  }
  return Polygon(p, v, 10);
}

float Arrow(Vector2 p) {
  // Points up: a head over a shaft.
  const Vector2 v[7] = {{0.0f, kExtent},          {kExtent * 0.85f, 0.05f}, {0.3f, 0.05f},
                        {0.3f, -kExtent},         {-0.3f, -kExtent},        {-0.3f, 0.05f},
                        {-kExtent * 0.85f, 0.05f}};
  return Polygon(p, v, 7);
}

float Key(Vector2 p) {
  // A ring bow on the left, a shaft to the right with two teeth below it.
  const float bow = std::fabs(Length(p - Vector2(-0.5f, 0.0f)) - 0.28f) - 0.12f;
  const float shaft = Box(p - Vector2(0.25f, 0.0f), {0.55f, 0.1f}, 0.02f);
  const float tooth1 = Box(p - Vector2(0.55f, -0.2f), {0.07f, 0.15f}, 0.02f);
  const float tooth2 = Box(p - Vector2(0.75f, -0.17f), {0.07f, 0.12f}, 0.02f);
  return std::min({bow, shaft, tooth1, tooth2});
}

float Check(Vector2 p, float thickness) {
  const float half = std::max(thickness, 0.02f) * 0.5f;
  const Vector2 a(-0.7f, 0.0f), b(-0.2f, -0.55f), c(0.75f, 0.6f);
  return std::min(Segment(p, a, b), Segment(p, b, c)) - half;
}
}  // namespace

float SdfDistance(SdfShapeType shape, Vector2 p, const SdfShapeParams& params) {
  switch (shape) {
    case SdfShapeType::None:
      return 1e6f;
    case SdfShapeType::Circle:
      return Length(p) - kExtent;
    case SdfShapeType::Ring: {
      const float t = mathf::Clamp(params.thickness, 0.01f, 1.0f) * kExtent;
      return std::fabs(Length(p) - (kExtent - t * 0.5f)) - t * 0.5f;
    }
    case SdfShapeType::RoundedRect: {
      const float aspect = std::isfinite(params.aspect) && params.aspect > 0 ? params.aspect : 1.0f;
      const float e = std::isfinite(params.extent) ? mathf::Clamp(params.extent, 0.1f, 1.0f) : kExtent;
      Vector2 half(e, e);
      // The box is the field's shorter side: a wide rectangle reaches past it along x.
      if (aspect > 1) half.x += (aspect - 1.0f);
      if (aspect < 1) half.y += (1.0f / aspect - 1.0f);
      const float r = mathf::Clamp01(params.cornerRadius) * std::min(half.x, half.y);
      return Box(p, half, r);
    }
    case SdfShapeType::Arrow:
      return Arrow(p);
    case SdfShapeType::Star:
      return Star(p);
    case SdfShapeType::Key:
      return Key(p);
    case SdfShapeType::Coin: {
      // A disc with an engraved groove near its rim.
      const float disc = Length(p) - kExtent;
      const float groove = std::fabs(Length(p) - kExtent * 0.72f) - kExtent * 0.05f;
      return std::max(disc, -groove);
    }
    case SdfShapeType::Check:
      return Check(p, params.thickness);
  }
  return 1e6f;
}

std::vector<uint8_t> SdfField(SdfShapeType shape, int width, int height, float spread,
                              const SdfShapeParams& params) {
  width = std::clamp(width, 1, 4096);
  height = std::clamp(height, 1, 4096);
  spread = std::isfinite(spread) && spread > 0 ? spread : 1.0f;
  std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Box units per texel: the box spans the field's smaller side, so shapes keep their proportions.
  const float side = static_cast<float>(std::min(width, height));
  const float unitsPerTexel = 2.0f / side;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Vector2 p((static_cast<float>(x) + 0.5f - width * 0.5f) * unitsPerTexel,
                      (static_cast<float>(y) + 0.5f - height * 0.5f) * unitsPerTexel);
      const float texels = SdfDistance(shape, p, params) / unitsPerTexel;
      const float v = mathf::Clamp01(0.5f - texels / (2.0f * spread));
      out[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(std::lround(v * 255.0f));
    }
  return out;
}

}  // namespace platform

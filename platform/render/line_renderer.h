#pragma once
// A camera-facing strip through world-space points (a rope, a beam), set each frame by whoever owns it; the
// desktop renderer draws it in the colour `color` times the material's, `width` world units across.
#include <vector>

#include "platform/math/color.h"
#include "platform/render/renderer.h"

namespace platform {

class LineRenderer : public Renderer {
 public:
  float width = 0.05f;
  Color color = Color::White();

  static void Reflect(TypeBuilder<LineRenderer>& t);

  // Points that are not finite are left out, so a body gone wild never draws a strip across the world.
  void SetPositions(const std::vector<Vector3>& points);
  const std::vector<Vector3>& Positions() const { return points_; }
  platform::Bounds Bounds() const override;

 private:
  std::vector<Vector3> points_;
};

}  // namespace platform

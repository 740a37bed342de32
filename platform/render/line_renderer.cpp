/*
 * Stores the finite points of a strip and derives its bounds from them.
 */
#include "platform/render/line_renderer.h"

#include "platform/core/transform.h"

namespace platform {

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
  t.Base<Renderer>().Field("width", &LineRenderer::width).Field("color", &LineRenderer::color);
}

void LineRenderer::SetPositions(const std::vector<Vector3>& points) {
  points_.clear();
  for (const Vector3& p : points)
    if (p.IsFinite()) points_.push_back(p);
}

Bounds LineRenderer::Bounds() const {
  platform::Bounds b;
  if (points_.empty()) {
    b.center = transform().Position();
    return b;
  }
  // Starts at a real point so the world origin is not drawn into the box.
  b.center = points_.front();
  for (const Vector3& p : points_) b.Encapsulate(p);
  // The strip reaches half its width beyond its points, whichever way it faces.
  b.extents += Vector3(width, width, width) * 0.5f;
  return b;
}

}  // namespace platform

/*
 * Records where an object has been as a list of timed points, with new ones added at the back.
 * Each LateUpdate passes the game time to Advance, which first drops expired points and then may
 * add the current position. Bounds() covers the points that remain.
 */
#include "platform/render/trail_renderer.h"

#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace platform {

void TrailRenderer::Reflect(TypeBuilder<TrailRenderer>& t) {
  t.Base<Renderer>()
      .Field("time", &TrailRenderer::time)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("emitting", &TrailRenderer::emitting)
      .Operation("Clear", &TrailRenderer::Clear);
}

void TrailRenderer::OnEnable() {
  // A trail shown again starts where the object is, not where it was hidden.
  points_.clear();
  // Points are aged against this, so it must be current before the first LateUpdate.
  now_ = Time::GameTime();
}

void TrailRenderer::LateUpdate() {
  Advance(Time::GameTime());
}

void TrailRenderer::Advance(float now) {
  now_ = now;
  // With a time of 0 or less, all earlier points expire on each call, leaving at most the one
  // added below.
  const float life = time > 0 ? time : 0;
  std::erase_if(points_, [&](const TrailPoint& p) { return now - p.birthTime >= life; });
  // Ageing comes before this return, so a trail that stops emitting still runs out.
  if (!emitting) return;
  Vector3 here = transform().Position();
  if (!here.IsFinite()) return;
  const float minStep = minVertexDistance > 0 ? minVertexDistance : 0;
  // With a step of 0.1, a move of 0.05 is skipped and one of 0.12 is recorded. With a step of 0, a
  // point is added even while standing still.
  if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minStep) {
    // A long life with no minimum step would grow without end: keep the newest points only.
    constexpr size_t kMaxPoints = 4096;
    if (points_.size() >= kMaxPoints) points_.erase(points_.begin());
    points_.push_back({here, now});
  }
}

Bounds TrailRenderer::Bounds() const {
  platform::Bounds b;
  if (points_.empty()) {
    b.center = transform().Position();
    return b;
  }
  // Starting at a recorded point keeps the default box's centre out of the result.
  b.center = points_.front().position;
  for (auto& p : points_) b.Encapsulate(p.position);
  float w = startWidth > endWidth ? startWidth : endWidth;
  // Extents are half-sizes, so a width of 1 adds 0.5 on each side.
  b.extents += Vector3(w, w, w) * 0.5f;
  return b;
}

}  // namespace platform

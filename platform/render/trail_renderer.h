#pragma once
// A ribbon behind a moving object: while emitting it records the object's position (every
// `minVertexDistance` of travel) and drops points older than `time` seconds. Recorded in LateUpdate, on game
// time; the desktop renderer draws the points as a camera-facing strip tapering to `endWidth`.
#include <vector>

#include "platform/math/color.h"
#include "platform/render/renderer.h"

namespace platform {

struct TrailPoint {
  Vector3 position;
  float birthTime = 0;  // game time it was recorded
};

class TrailRenderer : public Renderer {
 public:
  float time = 5;        // seconds a point lives
  float startWidth = 1;  // world units at the object
  float endWidth = 0;    // at the oldest point
  Color startColor = Color::White();
  Color endColor = Color::White().WithAlpha(0);
  float minVertexDistance = 0.1f;
  bool emitting = true;

  static void Reflect(TypeBuilder<TrailRenderer>& t);
  void OnEnable() override;
  void LateUpdate() override;

  void Clear() { points_.clear(); }
  // Oldest first; the newest is the object's latest recorded position.
  const std::vector<TrailPoint>& Points() const { return points_; }
  // Game time the points are aged against.
  float Now() const { return now_; }
  // Records and ages points as of game time `now` (LateUpdate does this).
  void Advance(float now);
  platform::Bounds Bounds() const override;

 private:
  std::vector<TrailPoint> points_;
  float now_ = 0;
};

}  // namespace platform

/*
 * Moves a target point toward a lead position derived from the look direction. The direction is
 * turned into the level frame, clamped there, turned back, then scaled and offset. Awake repairs
 * the limits beforehand, and each update covers a fraction of the remaining distance.
 */
#include "game/camera/camera_target_mover.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"

namespace game::camera {

using platform::Quaternion;
using platform::Vector3;

void CameraTargetMover::Reflect(platform::TypeBuilder<CameraTargetMover>& t) {
  t.Field("target", &CameraTargetMover::target)
      .Field("targetMoveDistance", &CameraTargetMover::targetMoveDistance)
      .Field("targetMoveSpeed", &CameraTargetMover::targetMoveSpeed)
      .Field("useGlobalPos", &CameraTargetMover::useGlobalPos)
      .Field("targetOffset", &CameraTargetMover::targetOffset)
      .Field("key", &CameraTargetMover::key)
      .Field("xMinMax", &CameraTargetMover::xMinMax)
      .Field("zMinMax", &CameraTargetMover::zMinMax);
}

void CameraTargetMover::Awake() {
  CheckLimits(xMinMax, "xMinMax");
  CheckLimits(zMinMax, "zMinMax");
}

// Repairs the field itself through the reference, so LookAheadGoal can clamp without checking.
// Only Awake calls this, so code that changes the limits later must keep them finite and ordered.
void CameraTargetMover::CheckLimits(platform::Vector2& limits, const char* field) {
  if (!std::isfinite(limits.x) || !std::isfinite(limits.y)) {
    platform::Log::Error("CameraTargetMover on '" + gameObject().Name() + "': field " + field +
                         " is not a pair of numbers; using (0, 0)");
    limits = platform::Vector2(0, 0);
  } else if (limits.x > limits.y) {
    // A minimum above the maximum would make the clamp meaningless; the designer most likely swapped them.
    platform::Log::Error("CameraTargetMover on '" + gameObject().Name() + "': field " + field +
                         " has its minimum above its maximum; swapping them");
    std::swap(limits.x, limits.y);
  }
}

Vector3 CameraTargetMover::LookAheadGoal(Vector3 dir, float angle) const {
  if (!dir.IsFinite()) dir = Vector3::Zero();
  if (!std::isfinite(angle)) angle = 0;
  const Vector3 p = Quaternion::AngleAxis(angle, Vector3::Up()) * dir.Normalized();
  // With angle 0 and the default limits, a direction of (0, 0, 5) normalizes to z = 1 and clamps
  // to 0, which leaves only the offset; (0, 0, -5) keeps z = -1 and leads 3 units back. Height is
  // dropped.
  const Vector3 clamped(platform::mathf::Clamp(p.x, xMinMax.x, xMinMax.y), 0,
                        platform::mathf::Clamp(p.z, zMinMax.x, zMinMax.y));
  const Vector3 v = Quaternion::AngleAxis(-angle, Vector3::Up()) * clamped;
  // The offset is added after clamping and scaling, so neither the limits nor the distance affect
  // it.
  const Vector3 lead = v * targetMoveDistance + targetOffset;
  return useGlobalPos ? transform().Position() + lead : lead;
}

void CameraTargetMover::UpdateLookAhead(Vector3 dir, float angle) {
  platform::Transform* t = target.Get();
  if (!t) return;
  const Vector3 goal = LookAheadGoal(dir, angle);
  // A NaN written to the position would persist, because each step starts from the current
  // position.
  if (!goal.IsFinite()) return;
  // At speed 2 a frame of 1/60 s covers 1/30 of the gap. The cap stops a long frame from
  // overshooting: 0.75 s would give 1.5, but 1 lands exactly on the goal.
  const float step = platform::mathf::Clamp(targetMoveSpeed * platform::Time::DeltaTime(), 0.0f, 1.0f);
  if (!std::isfinite(step)) return;
  if (useGlobalPos) {
    const Vector3 at = t->Position();
    t->SetPosition(at + (goal - at) * step);
  } else {
    const Vector3 at = t->LocalPosition();
    t->SetLocalPosition(at + (goal - at) * step);
  }
}

}  // namespace game::camera

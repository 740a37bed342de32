#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/physics_world_impl.h"

namespace platform {

namespace {

// Stop this far short of each hit, so the next sweep does not start inside what we touched.
constexpr float kBackoff = 0.001f;
constexpr int kSlideIterations = 4;

struct Capsule {
  detail::PhysicsWorldImpl* world;
  const detail::ColliderRec* rec;
  float radius;    // swept radius: the capsule's own plus the skin
  float cylinder;  // straight part between the caps

  detail::SweepResult Sweep(Vector3 from, Vector3 to) const {
    return world->SweepCapsule(*rec, radius, cylinder, from, to);
  }
};

// Moves from `pos` by `motion`, sliding along what it hits. `onHit` sees each surface normal and returns
// the motion left over after it (or a zero vector to stop).
template <class OnHit>
Vector3 Slide(const Capsule& capsule, Vector3 pos, Vector3 motion, OnHit onHit) {
  for (int i = 0; i < kSlideIterations && motion.SqrMagnitude() > 1e-12f; ++i) {
    float length = motion.Magnitude();
    Vector3 dir = motion / length;
    detail::SweepResult hit = capsule.Sweep(pos, pos + motion);
    if (!hit.hit) return pos + motion;
    float moved = std::max(0.0f, hit.fraction * length - kBackoff);
    pos += dir * moved;
    motion = onHit(hit.normal, dir * (length - moved));
  }
  return pos;
}

}  // namespace

void CharacterController::Reflect(TypeBuilder<CharacterController>& t) {
  t.Base<Collider>()
      .Field("center", &CharacterController::center)
      .Field("radius", &CharacterController::radius)
      .Field("height", &CharacterController::height)
      .Field("skinWidth", &CharacterController::skinWidth)
      .Field("stepOffset", &CharacterController::stepOffset)
      .Field("slopeLimit", &CharacterController::slopeLimit)
      .Field("minMoveDistance", &CharacterController::minMoveDistance);
}

ColliderShape CharacterController::Shape() const {
  ColliderShape s;
  s.kind = ColliderShapeKind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = 1;
  return s;
}

CollisionFlags CharacterController::Move(Vector3 motion) {
  if (!motion.IsFinite()) {
    Log::Error("CharacterController on '" + gameObject().Name() +
               "': Move was given a motion that is not finite");
    return CollisionFlags::None;
  }
  detail::PhysicsWorldImpl* world = World();
  if (!world) {
    Log::Warning("CharacterController on '" + gameObject().Name() + "': Move called while it is disabled");
    return CollisionFlags::None;
  }
  if (motion.SqrMagnitude() < minMoveDistance * minMoveDistance) {
    velocity_ = Vector3::Zero();
    return CollisionFlags::None;
  }
  world->SyncForQueries();  // the sweeps ask where things are; joints wait for the step
  Transform& t = transform();
  const Vector3 start = t.Position();
  const detail::ColliderRec* rec = world->ColliderAt(static_cast<uint32_t>(WorldSlot()));
  float dt = Time::DeltaTime();
  if (!rec || !rec->object) {
    // A zero-scale character collides with nothing.
    t.SetPosition(start + motion);
    velocity_ = dt > 0 ? motion / dt : Vector3::Zero();
    flags_ = CollisionFlags::None;
    return flags_;
  }

  Vector3 s = t.LossyScale();
  float r = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.z));
  float h = std::max(std::fabs(height) * std::fabs(s.y), 2 * r);
  float skin = std::isfinite(skinWidth) ? std::clamp(skinWidth, 0.0f, r) : 0.0f;
  Capsule capsule{world, rec, r + skin, h - 2 * r};
  float cosLimit =
      std::cos(std::clamp(std::isfinite(slopeLimit) ? slopeLimit : 45.0f, 0.0f, 90.0f) * kDeg2Rad);
  float step = std::isfinite(stepOffset) ? std::clamp(stepOffset, 0.0f, h) : 0.0f;

  const Vector3 offset = t.TransformPoint(center) - start;
  Vector3 origin = world->Depenetrate(*rec, r + skin * 0.5f, h - 2 * r, start + offset);
  const Vector3 horizontal(motion.x, 0, motion.z);
  const float vertical = motion.y;
  auto walkable = [&](Vector3 n) { return n.y > 0 && n.y >= cosLimit - 1e-4f; };

  // Up, across, down: lift by the step offset so low steps are passed over, then settle back down.
  auto attempt = [&](float stepUp, CollisionFlags& flags, bool& landedWalkable) {
    flags = CollisionFlags::None;
    landedWalkable = false;
    Vector3 pos = origin;
    float upDistance = stepUp + std::max(vertical, 0.0f);
    float lifted = 0;
    if (upDistance > 0) {
      Vector3 top = Slide(capsule, pos, Vector3::Up() * upDistance, [&](Vector3, Vector3) {
        if (vertical > 0) flags |= CollisionFlags::Above;
        return Vector3::Zero();
      });
      lifted = top.y - pos.y;
      pos = top;
    }
    pos = Slide(capsule, pos, horizontal, [&](Vector3 n, Vector3 left) {
      if (walkable(n)) return left - n * Vector3::Dot(left, n);  // a ramp: follow it up
      flags |= n.y < -0.7f ? CollisionFlags::Above : CollisionFlags::Sides;
      Vector3 wall(n.x, 0, n.z);
      if (wall.SqrMagnitude() < 1e-8f) return Vector3::Zero();
      wall.Normalize();
      return left - wall * Vector3::Dot(left, wall);  // slide along the wall, keeping level
    });
    float stepPart = std::min(lifted, stepUp);
    float downDistance = stepPart + std::max(-vertical, 0.0f);
    if (downDistance > 0) {
      pos = Slide(capsule, pos, Vector3::Down() * downDistance, [&](Vector3 n, Vector3 left) {
        if (walkable(n)) {
          flags |= CollisionFlags::Below;
          landedWalkable = true;
          return Vector3::Zero();
        }
        flags |= CollisionFlags::Sides;  // too steep to stand on: slide down it
        return left - n * Vector3::Dot(left, n);
      });
    }
    return pos;
  };

  CollisionFlags flags;
  bool landed;
  Vector3 end = attempt(step, flags, landed);
  // A step that ends high on something too steep to stand on was no step: walk without it.
  if (step > 0 && !landed && end.y > origin.y + std::max(vertical, 0.0f) + 1e-3f)
    end = attempt(0, flags, landed);

  t.SetPosition(end - offset);
  world->PlaceController(*world->ColliderAt(static_cast<uint32_t>(WorldSlot())));
  velocity_ = dt > 0 ? (t.Position() - start) / dt : Vector3::Zero();
  flags_ = flags;
  return flags;
}

}  // namespace platform

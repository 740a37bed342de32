#pragma once
// An upright capsule that moves only when told: Move() collides and slides along what it meets, climbs
// steps up to `stepOffset`, and treats slopes steeper than `slopeLimit` as walls. The simulation never moves
// it and it pushes nothing by itself, but bodies bump into it, triggers see it and queries hit it. Writing
// its transform teleports it.
#include <cstdint>

#include "platform/physics/collider.h"

namespace platform {

enum class CollisionFlags : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
  return a = a | b;
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

class CharacterController final : public Collider {
 public:
  // Level data, in the object's local units (radius scales with the larger of x and z, height with y).
  Mirrored<Vector3> center;
  Mirrored<float> radius = 0.5f;
  Mirrored<float> height = 2;
  float skinWidth = 0.08f;  // gap kept between the capsule and what it touches
  float stepOffset = 0.3f;  // tallest step climbed without jumping
  float slopeLimit = 45;    // degrees; steeper surfaces block like walls
  float minMoveDistance = 0.001f;

  static void Reflect(TypeBuilder<CharacterController>& t);
  ColliderShape Shape() const override;
  bool IsCharacterController() const override { return true; }

  // Moves by `motion` (world units), colliding as it goes; returns which sides touched something.
  CollisionFlags Move(Vector3 motion);
  // Actual movement of the last Move divided by the delta time it ran in.
  Vector3 Velocity() const { return velocity_; }
  bool IsGrounded() const { return HasFlag(flags_, CollisionFlags::Below); }
  CollisionFlags Flags() const { return flags_; }

 private:
  Vector3 velocity_;
  CollisionFlags flags_ = CollisionFlags::None;
};

}  // namespace platform

#pragma once
// A simulated body: gravity, forces and contacts move it, and it writes its pose back to the transform after
// each physics step. Colliders on its object and on descendants (down to the next body) give it its shape.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_codec.h"
#include "platform/core/mirrored.h"
#include "platform/core/type_registry.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace platform {

namespace detail {
class PhysicsWorldImpl;
struct BodyRec;
}  // namespace detail

enum class ForceMode {
  Force,          // continuous, mass-dependent (N); acts over the next step
  Acceleration,   // continuous, ignores mass (m/s^2)
  Impulse,        // instant, mass-dependent (N s)
  VelocityChange  // instant, ignores mass (m/s)
};

// Content names a force mode as a number or by its name ("Impulse").
template <>
struct EnumNames<ForceMode> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names{"Force", "Acceleration", "Impulse", "VelocityChange"};
    return &names;
  }
};

// World-axis freezes; combine with |.
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<uint32_t>(a) &
                                           static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

// Content writes constraints as a number, one name ("FreezeRotation") or a list of names.
template <>
struct FieldCodec<RigidbodyConstraints> {
  static bool Read(const nlohmann::json& j, RigidbodyConstraints& out, ReadContext& ctx);
  static void Remap(RigidbodyConstraints&, const RemapContext&) {}
};

class Rigidbody final : public Component {
 public:
  // Level data. Changes written by code apply before the next physics step or query.
  Mirrored<float> mass = 1;  // kg, > 0
  Mirrored<float> drag = 0;  // linear damping per second, >= 0
  Mirrored<float> angularDrag = 0.05f;
  Mirrored<bool> useGravity = true;
  Mirrored<bool> isKinematic =
      false;  // moved only by its transform or MovePosition/MoveRotation; ignores forces
  Mirrored<bool> detectCollisions =
      true;  // off: no contacts or trigger calls (queries still see its colliders)
  Mirrored<RigidbodyConstraints> constraints = RigidbodyConstraints::None;

  static void Reflect(TypeBuilder<Rigidbody>& t);

  void OnEnable() override;
  void OnDisable() override;
  void CopyFrom(const Component& source) override;

  // Linear velocity in m/s; angular velocity in radians per second about a world axis.
  Vector3 Velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(Vector3 w);

  // The body's pose as the simulation sees it (equals the transform's after each step).
  Vector3 Position() const;
  Quaternion Rotation() const;
  // Kinematic bodies move there over the next step (pushing what they meet); dynamic ones teleport.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  // Centre of mass in the transform's local space; computed from the colliders unless set.
  Vector3 CenterOfMass() const;
  void SetCenterOfMass(Vector3 local);
  void ResetCenterOfMass();
  Vector3 WorldCenterOfMass() const;

  // Forces act once, in the next physics step, whether or not a step runs this frame.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // Pushes away from `centre`, applied at the body's collider point nearest to it, falling off linearly from
  // full strength at the centre to none at `radius` (radius <= 0: no fall-off). `upwardsModifier` lowers the
  // apparent centre for the direction only, which lifts what it pushes.
  void AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

 private:
  friend class detail::PhysicsWorldImpl;
  struct Pending {
    Vector3 force, torque, impulse, angularImpulse, angularVelocityChange, angularAcceleration;
    bool any = false;
    bool movePosition = false, moveRotation = false;
    Vector3 targetPosition;
    Quaternion targetRotation;
  };
  detail::BodyRec* Rec() const;

  detail::PhysicsWorldImpl* physics_ = nullptr;
  int slot_ = -1;
  // Used while the body is not in a world.
  Vector3 velocity_;
  Vector3 angularVelocity_;
  bool hasCenterOfMass_ = false;
  Vector3 centerOfMass_;
  Pending pending_;
};

}  // namespace platform

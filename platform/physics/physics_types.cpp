/*
 * Makes the physics components known to the type registry and teaches the field reader how to
 * parse rigid body constraints. Constraints may be written as a number, a name or a list of names;
 * all three end as one set of flags. A value that cannot be read is reported through the
 * ReadContext and leaves the target field unchanged.
 */
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_settings.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

#include "platform/core/type_registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace platform {

namespace {

// Serves both for lookup and for the list of accepted names in the error text, so a name added
// here appears in both.
constexpr std::pair<const char*, RigidbodyConstraints> kConstraintNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

// Adds the named flags to `out` instead of replacing them, which lets a list build up its value
// call by call. The match is exact, including case.
bool ReadConstraintName(const nlohmann::json& j, RigidbodyConstraints& out, ReadContext& ctx) {
  std::string name = j.get<std::string>();
  for (auto& [n, v] : kConstraintNames)
    if (name == n) {
      out = out | v;
      return true;
    }
  std::string list;
  for (auto& [n, v] : kConstraintNames) list += (list.empty() ? "" : ", ") + std::string(n);
  ctx.Error("unknown constraint \"" + name + "\" (expected one of: " + list + ")");
  return false;
}

}  // namespace

bool FieldCodec<RigidbodyConstraints>::Read(const nlohmann::json& j, RigidbodyConstraints& out,
                                            ReadContext& ctx) {
  constexpr auto all = static_cast<long long>(RigidbodyConstraints::FreezeAll);
  if (j.is_number_integer()) {
    long long v = j.get<long long>();
    // Refuses any bit outside FreezeAll. With the flags named in the message, 6 passes as 2 + 4,
    // while 1 and 128 are refused.
    if (v < 0 || (v & ~all) != 0) {
      ctx.Error("constraint flags " + std::to_string(v) + " are not a combination of 2, 4, 8, 16, 32 and 64");
      return false;
    }
    out = static_cast<RigidbodyConstraints>(v);
    return true;
  }
  // Gathered in a local so that a bad name late in a list does not leave `out` half changed. An
  // empty list reads as None.
  RigidbodyConstraints value = RigidbodyConstraints::None;
  if (j.is_string()) {
    if (!ReadConstraintName(j, value, ctx)) return false;
  } else if (j.is_array()) {
    // ["FreezePositionX", "FreezeRotationY"] yields both flags; repeating a name changes nothing,
    // since the flags are combined with OR.
    for (const auto& item : j) {
      if (!item.is_string()) {
        ctx.Error("expected constraint names in the list");
        return false;
      }
      if (!ReadConstraintName(item, value, ctx)) return false;
    }
  } else {
    ctx.Error("expected constraint flags: a number, a name or a list of names");
    return false;
  }
  out = value;
  return true;
}

void RegisterPhysicsTypes() {
  // Later calls return here, so several callers may each ask for the registration.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterPhysicsTypes)) return;
  TypeRegistry& r = TypeRegistry::Global();
  r.Add<PhysicsSettings>("PhysicsSettings");
  r.Add<Rigidbody>("Rigidbody");
  r.Add<Collider>("Collider");  // before its subclasses: they inherit its fields
  r.Add<BoxCollider>("BoxCollider");
  r.Add<SphereCollider>("SphereCollider");
  r.Add<CapsuleCollider>("CapsuleCollider");
  r.Add<MeshCollider>("MeshCollider");
  r.Add<CharacterController>("CharacterController");
  r.Add<CharacterJoint>("CharacterJoint");
}

}  // namespace platform

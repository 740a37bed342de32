#pragma once
// Queries and world settings of the current engine's physics. Every query first brings the world up to date
// with transforms written by code. Results are ordered by collider creation, never by a hash.
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/physics/raycast_hit.h"

namespace platform {

class Collider;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr int kAllLayers = ~0;

  // Nearest hit along the ray within maxDistance (infinity allowed). `direction` need not be unit length.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                      int layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // One Raycast per direction from one origin (a vision fan), into hits[i] (collider null for a miss);
  // returns how many hit. Cheaper than the rays one by one: the world is searched once for the fan.
  static int RaycastFan(Vector3 origin, std::span<const Vector3> directions, std::span<RaycastHit> hits,
                        float maxDistance = kInfinity, int layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Nearest hit of a sphere swept along the ray; colliders it overlaps at the start are not reported.
  static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance = kInfinity, int layerMask = kAllLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders touching or inside the sphere, in creation order.
  static std::vector<Collider*> OverlapSphere(
      Vector3 center, float radius, int layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // As OverlapSphere, into `results`; returns how many were written (at most `size`, the first in order).
  static int OverlapSphereNonAlloc(Vector3 center, float radius, Collider** results, int size,
                                   int layerMask = kAllLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // With `a` posed at (posA, rotA) and `b` at (posB, rotB): true when they overlap, with the direction (unit)
  // and distance that move `a` out of `b`. Works for colliders that are not in the world too.
  static bool ComputePenetration(const Collider& a, Vector3 posA, Quaternion rotA, const Collider& b,
                                 Vector3 posB, Quaternion rotB, Vector3& direction, float& distance);

  static Vector3 Gravity();
  static void SetGravity(Vector3 gravity);
  // A dynamic body whose centre of mass drops below this height has left the level: it and every body jointed
  // to it stop where they are, at rest, until code moves, wakes or makes one kinematic. Default -1000 m.
  static float FallLimit();
  static void SetFallLimit(float height);
  // Layers 0..31; a pair of layers collides unless ignored. Applies at once.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Bit n of `mask` set: `layer` collides with layer n (the matrix stays symmetric). For content.
  static void SetLayerCollisionMask(int layer, uint32_t mask);
  static uint32_t LayerCollisionMask(int layer);
  // Whether queries hit triggers under QueryTriggerInteraction::UseGlobal (default true).
  static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  // Applies transforms written by code now (steps and queries do it themselves).
  static void SyncTransforms();

  // While one lives, only the first query brings the world up to date; the others see the world as it was
  // then. For runs of queries with nothing written between them (a vision fan's rays), which would
  // otherwise each poll every collider, body and joint. Nests; not copyable.
  class QueryBatch {
   public:
    QueryBatch();
    ~QueryBatch();
    QueryBatch(const QueryBatch&) = delete;
    QueryBatch& operator=(const QueryBatch&) = delete;
  };
};

}  // namespace platform

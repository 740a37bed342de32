/*
 * Forwards the static physics calls to the current engine's world. Ray, sphere and overlap queries
 * go through SyncedWorld, which applies transforms written by code before the search, and then
 * settle the trigger option against the world's own flag. Getters use CurrentWorld and answer with
 * a default when there is none, whereas setters go through RequireWorld. The count of open batches
 * and the world already synced are file-wide state, shared by the queries, SyncTransforms and
 * QueryBatch.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_world_impl.h"

namespace platform {

namespace {

// Ignore matches neither test and so gives false; the world's flag matters only under UseGlobal.
bool HitTriggers(QueryTriggerInteraction q, const detail::PhysicsWorldImpl& w) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers);
}

// Keeps later shifts such as 1u << layer defined, since a 32-bit value can only be shifted by 0 to
// 31. `what` is the calling function's name, for the log.
bool ValidLayer(int layer, const char* what) {
  if (layer >= 0 && layer <= 31) return true;
  Log::Error(std::string("Physics.") + what + ": layer " + std::to_string(layer) + " is outside 0..31");
  return false;
}

// Results of the last overlap query, reused so the fixed-buffer form does not allocate once warm.
std::vector<detail::ColliderRec*>& OverlapScratch() {
  // One vector serves both overlap forms, so a result must be copied out before the next overlap
  // query refills it.
  static std::vector<detail::ColliderRec*> scratch;
  return scratch;
}

// Open query batches, and the world the outermost one has already synced (null before its first query).
int g_batchDepth = 0;
detail::PhysicsWorldImpl* g_batchSynced = nullptr;

// Returns the current world, or null. Outside a batch each call syncs; inside one, only the first
// call for a given world does. The test compares the world as well as the depth, so if another
// world becomes current in mid-batch it is synced too and takes the remembered place.
detail::PhysicsWorldImpl* SyncedWorld() {
  detail::PhysicsWorldImpl* w = detail::CurrentWorld();
  if (w && !(g_batchDepth > 0 && g_batchSynced == w)) {
    w->SyncForQueries();
    if (g_batchDepth > 0) g_batchSynced = w;
  }
  return w;
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  detail::PhysicsWorldImpl* w = SyncedWorld();
  // The null test must come first, because HitTriggers dereferences the world while the arguments
  // are evaluated.
  return w && w->Raycast(origin, direction, maxDistance, static_cast<uint32_t>(layerMask),
                         HitTriggers(triggers, *w), hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastFan(Vector3 origin, std::span<const Vector3> directions, std::span<RaycastHit> hits,
                        float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  // Clears the whole span before the world is looked up, so with no world, or with more slots than
  // directions, the caller finds empty hits and not stale ones.
  for (RaycastHit& h : hits) h = RaycastHit{};
  detail::PhysicsWorldImpl* w = SyncedWorld();
  return w ? w->RaycastFan(origin, directions, maxDistance, static_cast<uint32_t>(layerMask),
                           HitTriggers(triggers, *w), hits)
           : 0;
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers) {
  detail::PhysicsWorldImpl* w = SyncedWorld();
  return w && w->SphereCast(origin, radius, direction, maxDistance, static_cast<uint32_t>(layerMask),
                            HitTriggers(triggers, *w), hit);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  detail::PhysicsWorldImpl* w = SyncedWorld();
  if (!w) return out;
  auto& found = OverlapScratch();
  w->OverlapSphere(center, radius, static_cast<uint32_t>(layerMask), HitTriggers(triggers, *w), found);
  out.reserve(found.size());
  // The records belong to the world's bookkeeping; callers get only the collider pointers, in the
  // order the search produced.
  for (detail::ColliderRec* r : found) out.push_back(r->collider);
  return out;
}

int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, Collider** results, int size, int layerMask,
                                   QueryTriggerInteraction triggers) {
  if (!results || size <= 0) return 0;
  detail::PhysicsWorldImpl* w = SyncedWorld();
  if (!w) return 0;
  auto& found = OverlapScratch();
  w->OverlapSphere(center, radius, static_cast<uint32_t>(layerMask), HitTriggers(triggers, *w), found);
  // With 10 found and a size of 4, the first 4 are written and 4 is returned, so a result equal to
  // size may mean that more were found.
  int n = std::min(size, static_cast<int>(found.size()));
  for (int i = 0; i < n; ++i) results[i] = found[i]->collider;
  return n;
}

bool Physics::ComputePenetration(const Collider& a, Vector3 posA, Quaternion rotA, const Collider& b,
                                 Vector3 posB, Quaternion rotB, Vector3& direction, float& distance) {
  // Set before any return, so the outputs hold zeros when there is no engine. No sync follows, as
  // both poses come from the caller.
  direction = Vector3::Zero();
  distance = 0;
  // Checked ahead of RequireWorld so that a call without an engine answers false.
  if (!Engine::TryGet()) return false;
  return detail::RequireWorld().ComputePenetration(a, posA, rotA, b, posB, rotB, direction, distance);
}

Vector3 Physics::Gravity() {
  detail::PhysicsWorldImpl* w = detail::CurrentWorld();
  return w ? w->Gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(Vector3 gravity) {
  detail::RequireWorld().SetGravity(gravity);
}

float Physics::FallLimit() {
  detail::PhysicsWorldImpl* w = detail::CurrentWorld();
  return w ? w->FallLimit() : detail::PhysicsWorldImpl::kDefaultFallLimit;
}

void Physics::SetFallLimit(float height) {
  detail::RequireWorld().SetFallLimit(height);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (!ValidLayer(layer1, "IgnoreLayerCollision") || !ValidLayer(layer2, "IgnoreLayerCollision")) return;
  detail::PhysicsWorldImpl& w = detail::RequireWorld();
  uint32_t bit = 1u << layer2;
  uint32_t mask = w.LayerMask(layer1);
  // Only the bit for layer2 changes in layer1's mask. For layers 9 and 12, bit is 0x1000: ignoring
  // clears bit 12 of layer 9's mask and un-ignoring sets it, leaving layer 9's other pairs as they
  // were.
  w.SetLayerMask(layer1, ignore ? mask & ~bit : mask | bit);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  if (!ValidLayer(layer1, "GetIgnoreLayerCollision") || !ValidLayer(layer2, "GetIgnoreLayerCollision"))
    return false;
  detail::PhysicsWorldImpl* w = detail::CurrentWorld();
  // Without a world no pair counts as ignored, which agrees with the all-ones mask
  // LayerCollisionMask gives in that case.
  return w && !w->LayersCollide(layer1, layer2);
}

void Physics::SetLayerCollisionMask(int layer, uint32_t mask) {
  if (!ValidLayer(layer, "SetLayerCollisionMask")) return;
  detail::RequireWorld().SetLayerMask(layer, mask);
}

uint32_t Physics::LayerCollisionMask(int layer) {
  if (!ValidLayer(layer, "LayerCollisionMask")) return 0;
  detail::PhysicsWorldImpl* w = detail::CurrentWorld();
  return w ? w->LayerMask(layer) : ~0u;
}

bool Physics::QueriesHitTriggers() {
  detail::PhysicsWorldImpl* w = detail::CurrentWorld();
  return !w || w->queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
  detail::RequireWorld().queriesHitTriggers = hit;
}

void Physics::SyncTransforms() {
  detail::PhysicsWorldImpl* w = detail::CurrentWorld();
  if (!w) return;
  w->Sync();
  // An explicit sync inside a batch counts as the batch's own, so the next query does not repeat
  // it. It is also the way to make writes from the middle of a batch visible to later queries.
  if (g_batchDepth > 0) g_batchSynced = w;
}

Physics::QueryBatch::QueryBatch() {
  ++g_batchDepth;
}

Physics::QueryBatch::~QueryBatch() {
  // Only the outermost batch forgets the synced world; closing a nested one leaves the rest of the
  // outer batch on the same sync.
  if (--g_batchDepth == 0) g_batchSynced = nullptr;
}

}  // namespace platform

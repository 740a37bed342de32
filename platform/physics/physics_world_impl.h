#pragma once
// Private to platform/physics (includes Bullet): the simulation behind PhysicsWorld. Components register in
// their enable hooks and leave in their disable hooks; everything else is brought up to date by Sync(), which
// runs before every step and query. Nothing here calls game code except ContactTracker::Dispatch, which runs
// after Bullet is done, so Bullet is never changed while it iterates.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/transform.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/physics.h"
#include "platform/physics/query_broadphase.h"
#include "platform/physics/world_records.h"

namespace platform {
class CharacterController;
class CharacterJoint;
class Engine;
}  // namespace platform

namespace platform::detail {

// What a character's sweep found.
struct SweepResult {
  bool hit = false;
  float fraction = 1;
  Vector3 normal;
  Vector3 point;
};

class PhysicsWorldImpl {
 public:
  PhysicsWorldImpl();
  ~PhysicsWorldImpl();
  PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
  PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;

  // Registration, from the components' enable and disable hooks.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void AddJoint(CharacterJoint& j);
  void RemoveJoint(CharacterJoint& j);

  ColliderRec* ColliderAt(uint32_t slot) {
    return slot < colliders_.size() ? colliders_[slot].get() : nullptr;
  }
  BodyRec* BodyAt(uint32_t slot) { return slot < bodies_.size() ? bodies_[slot].get() : nullptr; }
  JointRec* JointAt(uint32_t slot) { return slot < joints_.size() ? joints_[slot].get() : nullptr; }
  BodyRec* BodyOf(const GameObject* go) const;

  // Brings Bullet up to date with what code wrote: transforms, fields, layers, attachments.
  void Sync();
  // As Sync, but leaves the joints' constraints for the next step: no query sees them.
  void SyncForQueries();
  // Only which collider belongs to which body; enough for questions answered from transforms.
  void SyncAttachments() {
    if (attachmentsDirty_) ResolveAttachments();
  }
  // One fixed step, then callbacks.
  void Step(float dt);

  // Settings.
  Vector3 Gravity() const { return gravity_; }
  void SetGravity(Vector3 g);
  static constexpr float kDefaultFallLimit = -1000.0f;
  float FallLimit() const { return fallLimit_; }
  void SetFallLimit(float height);
  uint32_t LayerMask(int layer) const { return layerMasks_[layer & 31]; }
  void SetLayerMask(int layer, uint32_t mask);
  bool LayersCollide(int a, int b) const { return (layerMasks_[a & 31] >> (b & 31)) & 1u; }
  bool LayerBitsCollide(uint32_t a, uint32_t b) const;
  bool queriesHitTriggers = true;

  // Queries (world must be synced first).
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask, bool hitTriggers,
               RaycastHit& hit);
  int RaycastFan(Vector3 origin, std::span<const Vector3> directions, float maxDistance, uint32_t mask,
                 bool hitTriggers, std::span<RaycastHit> hits);
  bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, uint32_t mask,
                  bool hitTriggers, RaycastHit& hit);
  void OverlapSphere(Vector3 center, float radius, uint32_t mask, bool hitTriggers,
                     std::vector<ColliderRec*>& out);
  bool ComputePenetration(const Collider& a, Vector3 posA, Quaternion rotA, const Collider& b, Vector3 posB,
                          Quaternion rotB, Vector3& direction, float& distance);

  // Character support: sweeps an upright capsule against what `self` collides with, ignoring triggers and
  // surfaces it moves away from; and pushes it out of what it overlaps.
  SweepResult SweepCapsule(const ColliderRec& self, float radius, float cylinderHeight, Vector3 from,
                           Vector3 to);
  Vector3 Depenetrate(const ColliderRec& self, float radius, float cylinderHeight, Vector3 center);
  // After a Move: puts the character's object where its transform now is.
  void PlaceController(ColliderRec& rec);

  // The collider of a Bullet object (and compound child index), or null.
  ColliderRec* Resolve(const btCollisionObject* object, int childIndex) const;
  // Whether two colliders of a Bullet pair that passed the object filter really interact.
  bool CollidersInteract(const ColliderRec& a, const ColliderRec& b) const;
  // Object-level pair filter, run before each pair's narrowphase.
  bool PairAllowed(const btCollisionObject& a, const btCollisionObject& b) const;
  // One is a trigger moving with a body, the other a body whose object lies below that body's object.
  bool TriggerOverOwnBody(const btCollisionObject& a, const btCollisionObject& b) const;

  // Before many objects leave at once (a scene unload; everything, as the engine ends): Bullet would scan
  // every pair for each object that leaves, so the pairs of all that leaves go first, in one pass.
  void DropPairsOfLeaving();    // the pairs of every object not kept across scene loads
  void DropAllPairsIfEnding();  // every pair, once, when the engine is ending

  // The trigger pairs our own narrowphase decides (it keeps no contact points), for the contact tracker.
  void AddTriggerPair(TriggerPairState& s);
  void RemoveTriggerPair(TriggerPairState& s);
  const std::vector<TriggerPairState*>& TriggerPairs() const { return triggerPairs_; }

  btDiscreteDynamicsWorld& World() { return *world_; }
  uint64_t StepCount() const { return steps_; }
  double SimulationSeconds() const { return simulationSeconds_; }
  size_t ColliderSlots() const { return colliders_.size(); }
  // Changes whenever colliders are attached to bodies anew.
  uint64_t AttachmentRevision() const { return attachmentRevision_; }
  Vector3 ControllerVelocity(const ColliderRec& rec) const;
  static btTransform ShapeWorldPose(const ColliderRec& rec);
  btTransform BodyPoseFromTransform(const BodyRec& b) const;

 private:
  struct Dispatcher;
  struct BroadphaseFilter;

  template <class Rec>
  static uint32_t Allocate(std::vector<std::unique_ptr<Rec>>& slots, std::vector<uint32_t>& free);

  // Sync steps (world_sync.cpp).
  void SyncEverything();
  void RebuildAndPollBodies();
  void Watch(Transform& t, uint32_t slot, bool body);
  void Unwatch(Transform& t, uint32_t slot, bool body);
  void PollCollider(ColliderRec& rec);
  void MovePlaced(ColliderRec& rec);
  void WakeAround(const btVector3& lo, const btVector3& hi);
  void ResolveAttachments();
  void RebuildCollider(ColliderRec& rec);
  BodyParams ReadParams(BodyRec& b);
  void PollBody(BodyRec& b);
  void RebuildBody(BodyRec& b, const BodyParams& p);
  void ApplyParams(BodyRec& b, const BodyParams& p, bool force);
  void Unplug(BodyRec& b);
  void RemoveOwnObject(ColliderRec& rec);
  void AddOwnObject(ColliderRec& rec, int flags);
  void DetachFromBody(ColliderRec& rec);
  BodyRec* FindBodyFor(const ColliderRec& rec) const;
  void UpdateLayerBits(BodyRec& b);
  // Joints (world_step.cpp).
  void SyncJoints();
  void BuildJoint(JointRec& j);
  void ProjectJoint(JointRec& j);
  void DestroyConstraint(JointRec& j);
  void ProjectJoints();
  // Step parts (world_step.cpp).
  void ApplyPending(BodyRec& b, float dt);
  void StopFallenBodies();
  void UnlistIfRead(Transform& t);
  void EnterWorld(BodyRec& b);
  bool HoldsMovingJoint(const BodyRec& b) const;
  void WriteBack(BodyRec& b);
  void DropPairs(const std::unordered_set<const btBroadphaseProxy*>* leaving);  // null: every pair

  std::vector<TriggerPairState*> triggerPairs_;  // before Bullet, whose pairs leave it as Bullet goes
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<QueryBroadphase> broadphase_;
  std::unique_ptr<BroadphaseFilter> filter_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btEmptyShape> emptyShape_;

  std::vector<std::unique_ptr<ColliderRec>> colliders_;
  std::vector<std::unique_ptr<BodyRec>> bodies_;
  std::vector<std::unique_ptr<JointRec>> joints_;
  std::vector<uint32_t> freeColliders_, freeBodies_, freeJoints_;
  std::unordered_map<const GameObject*, BodyRec*> bodyByObject_;  // lookups only, never iterated
  bool attachmentsDirty_ = false;
  uint64_t attachmentRevision_ = 0;
  std::vector<ColliderRec*> scratch_;
  btAlignedObjectArray<const btDbvtNode*> partStack_;  // a ray's walk through a compound's parts
  std::vector<const btDbvtNode*> fanCandidates_;       // the solids a ray fan may meet

  // What a sync may skip: while no mirrored field was written and nothing registered or left, only the
  // colliders and bodies on transforms in changes_ can differ from Bullet's copy.
  struct TransformWatch {
    std::vector<uint32_t> colliders, bodies;  // slots of the records on this transform
  };
  TransformChangeLog changes_;
  std::vector<TransformWatch> watches_;
  std::vector<int32_t> freeWatches_;
  uint64_t seenWrites_ = ~uint64_t(0);
  bool registrationsChanged_ = true;
  std::vector<uint32_t> changedColliders_, changedBodies_;

  Vector3 gravity_ = Vector3(0, -9.81f, 0);
  float fallLimit_ = kDefaultFallLimit;
  std::vector<BodyRec*> fallen_;
  std::array<uint32_t, 32> layerMasks_;
  ContactTracker contacts_;
  uint64_t steps_ = 0;
  double simulationSeconds_ = 0;
  bool allPairsDropped_ = false;  // the engine is ending and its pairs are gone
};

// The current engine's world, or null when none exists yet.
PhysicsWorldImpl* CurrentWorld();
// The current engine's world, created if needed.
PhysicsWorldImpl& RequireWorld();

}  // namespace platform::detail

#pragma once
// Private to platform/physics (includes Bullet): what the world keeps per collider, body and joint.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace platform {
class CharacterJoint;
class GameObject;
class Transform;
}  // namespace platform

namespace platform::detail {

struct BodyRec;
struct ColliderRec;

// What the pair filter knows about one Bullet object; every object's user pointer points at one.
struct ObjectInfo {
  ColliderRec* collider = nullptr;  // the collider owning this object (null for a body's own object)
  BodyRec* body = nullptr;          // the body this object is or follows
  uint32_t layerBits = 0;           // one bit per layer of the colliders in it
  bool moving = false;              // a body, something following one, or a character
  bool dynamic = false;             // pushed by contacts (a non-kinematic body)
  bool trigger = false;
  bool enabled = true;  // false while the body's detectCollisions is off
  // The object's place in the broadphase's tree of solid objects (null for triggers and outside the world),
  // and whether its box moved since that tree last looked.
  btDbvtNode* solidLeaf = nullptr;
  bool solidMoved = false;
};

// The pair filters run for every candidate pair each step, so they read what they need from Bullet's own
// fields of the object (already in cache) rather than from ObjectInfo: user index = these flags, user index 2
// = layer bits, user index 3 = slot + 1 of the body it belongs to (0 for none). Publish() keeps them in step.
enum ObjectFlags : int { kMovingFlag = 1, kDynamicFlag = 2, kTriggerFlag = 4, kEnabledFlag = 8 };
// Broadphase groups: static objects never pair with each other; objects following a body are marked so the
// filter only then checks for parts of one body.
constexpr int kMovingGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kSatelliteGroup = 1 << 6;

void Publish(btCollisionObject& object, const ObjectInfo& info);

// What a trigger pair's narrowphase found at its last test: its two objects, each with the index of the
// compound part met (-1 for a whole object), and whether they overlap.
struct TriggerPairState {
  const btCollisionObject* a = nullptr;
  const btCollisionObject* b = nullptr;
  int partA = -1, partB = -1;
  bool overlap = false;
  size_t slot = 0;  // place in the world's list
};

enum class Placement {
  None,       // not in the simulation: degenerate shape, or not placed yet
  Static,     // own static object
  BodyShape,  // part of its body's shape (the whole shape, or a compound child)
  Satellite,  // own object following its body: triggers, meshes
  Controller  // own kinematic object moved by CharacterController::Move
};

struct MeshData {
  std::vector<btVector3> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct ColliderRec {
  platform::Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  uint64_t id = 0;  // the collider's creation order: the sort key of results and callbacks
  uint32_t slot = 0;
  uint32_t generation = 0;  // bumped whenever the collider leaves the world or turns trigger / solid
  bool live = false;
  bool controller = false;
  bool quietHooks = false;  // one of our own collider types, whose callback hooks do nothing
  // Trigger and contact hooks of the components that would hear this collider's pairs, cached for one
  // structure version and body.
  uint32_t listenHooks = 0;
  uint64_t listenVersion = ~uint64_t(0);
  const BodyRec* listenBody = nullptr;
  // Where the contact tracker keeps the components that hear its trigger ([0]) and contact ([1]) callbacks:
  // a range of its list, those on the collider's object first, those on its body's object from `bodyBegin`.
  // Cached as the hooks above are.
  struct Receivers {
    uint32_t begin = 0, end = 0, bodyBegin = 0;
    uint64_t version = ~uint64_t(0);
    const BodyRec* body = nullptr;
  };
  Receivers receivers[2];

  // What the Bullet side was built from, to notice changes written by code.
  ColliderShape desc;
  Vector3 scale;
  uint64_t meshVersion = 0;
  bool trigger = false;
  int layer = 0;
  uint32_t seenVersion = 0;

  std::unique_ptr<btCollisionShape> shape;  // null: overlaps nothing
  std::unique_ptr<MeshData> mesh;
  btTransform offset = btTransform::getIdentity();  // shape pose in the transform's (unscaled) frame
  bool meshWarned = false;
  Placement placement = Placement::None;
  BodyRec* body = nullptr;
  btTransform relToBody = btTransform::getIdentity();  // shape pose in the body's simulated frame
  int childIndex = -1;                                 // in the body's compound
  std::unique_ptr<btCollisionObject> object;           // Static, Satellite and Controller placements
  bool inWorld = false;
  ObjectInfo info;
  bool dirty = true;  // placement or shape rebuilt at the next sync
};

struct BodyParams {
  float mass = 1, drag = 0, angularDrag = 0;
  bool useGravity = true, isKinematic = false, detectCollisions = true;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  bool operator==(const BodyParams&) const = default;
};

struct BodyRec {
  Rigidbody* rb = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  uint64_t id = 0;
  uint32_t slot = 0;
  uint32_t generation = 0;
  bool live = false;

  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRec*> colliders;  // attached, in creation order
  ColliderRec* direct = nullptr;        // the one collider whose shape is the body's whole shape
  btVector3 comOffset{0, 0, 0};         // centre of mass from the transform origin, body frame, scaled
  bool comFromCode = false;             // as last built: Rigidbody::SetCenterOfMass in effect
  Vector3 comLocal;
  Vector3 scale;
  ObjectInfo info;
  BodyParams params;
  BodyParams raw;  // the fields as last read, before validation
  uint32_t seenVersion = 0;
  uint32_t revision = 0;  // bumped by every rebuild (joint frames depend on the centre of mass)
  float reportedMass = 1;
  bool inWorld = false;
  bool dirty = true;
  bool wasActive = false;
  bool kinematicMoved = false;
  btVector3 preStepVelocity{0, 0, 0};
};

struct JointParams {
  float lowTwist = 0, highTwist = 0, swing1 = 0, swing2 = 0;
  bool operator==(const JointParams&) const = default;
};

struct JointRec {
  CharacterJoint* joint = nullptr;
  uint32_t slot = 0;
  uint32_t generation = 0;
  bool live = false;
  BodyRec* a = nullptr;
  BodyRec* b = nullptr;  // null: joined to the world
  uint32_t revA = 0, revB = 0;
  Rigidbody* connectedSeen = nullptr;
  std::unique_ptr<btConeTwistConstraint> constraint;
  // Joint frame in each body's transform frame (origin at the transform position, unscaled), found once.
  bool framesKnown = false;
  btTransform frameA = btTransform::getIdentity(), frameB = btTransform::getIdentity();
  JointParams params;
  bool missingBodyReported = false;
};

}  // namespace platform::detail

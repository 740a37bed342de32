#include "platform/physics/physics_world_impl.h"

#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_set>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"

namespace platform::detail {

void PhysicsWorldImpl::AddTriggerPair(TriggerPairState& s) {
  s.slot = triggerPairs_.size();
  triggerPairs_.push_back(&s);
}

void PhysicsWorldImpl::RemoveTriggerPair(TriggerPairState& s) {
  TriggerPairState* last = triggerPairs_.back();
  triggerPairs_[s.slot] = last;
  last->slot = s.slot;
  triggerPairs_.pop_back();
}

void Publish(btCollisionObject& object, const ObjectInfo& info) {
  int flags = (info.moving ? kMovingFlag : 0) | (info.dynamic ? kDynamicFlag : 0) |
              (info.trigger ? kTriggerFlag : 0) | (info.enabled ? kEnabledFlag : 0);
  object.setUserIndex(flags);
  object.setUserIndex2(static_cast<int>(info.layerBits));
  object.setUserIndex3(info.body ? static_cast<int>(info.body->slot) + 1 : 0);
}

// Filters every pair before its narrowphase: layers, collision flags and trigger rules can change at any
// time, so they are checked here each step rather than when the broadphase first pairs two objects. A pair
// that stops interacting loses its cached contacts, so the solver never pushes on stale points.
namespace {

// A ball or a capsule as its core segment (a point for a ball) and its radius, in world space.
bool RoundCore(const btCollisionObjectWrapper& w, btVector3& p, btVector3& q, btScalar& radius) {
  const btCollisionShape& shape = *w.getCollisionShape();
  const btTransform& pose = w.getWorldTransform();
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    p = q = pose.getOrigin();
    radius = static_cast<const btSphereShape&>(shape).getRadius();
    return true;
  }
  if (shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
  const auto& capsule = static_cast<const btCapsuleShape&>(shape);
  const btVector3 half = pose.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
  p = pose.getOrigin() - half;
  q = pose.getOrigin() + half;
  radius = capsule.getRadius();
  return true;
}

// The closest points of two segments p1q1 and p2q2 (either may be a point).
void ClosestOnSegments(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2,
                       btVector3& c1, btVector3& c2) {
  const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
  constexpr btScalar kTiny = btScalar(1e-12);
  btScalar s = 0, t = 0;
  if (a <= kTiny && e <= kTiny) {
  } else if (a <= kTiny) {
    t = btClamped(f / e, btScalar(0), btScalar(1));
  } else {
    const btScalar c = d1.dot(r);
    if (e <= kTiny) {
      s = btClamped(-c / a, btScalar(0), btScalar(1));
    } else {
      const btScalar b = d1.dot(d2), denom = a * e - b * b;
      s = denom > kTiny ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = btClamped(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = btClamped((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

// Whether two balls or capsules overlap: their core segments come within the two radii. Empty for other
// shapes.
std::optional<bool> RoundsOverlap(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b) {
  btVector3 pa, qa, pb, qb;
  btScalar ra = 0, rb = 0;
  if (!RoundCore(a, pa, qa, ra) || !RoundCore(b, pb, qb, rb)) return std::nullopt;
  btVector3 ca, cb;
  ClosestOnSegments(pa, qa, pb, qb, ca, cb);
  return (ca - cb).length() <= ra + rb;
}

// Whether a ball and a box overlap: the box's nearest point to the ball's centre lies within its radius.
// Empty for other shapes.
std::optional<bool> BallBoxOverlap(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b) {
  const int typeA = a.getCollisionShape()->getShapeType(), typeB = b.getCollisionShape()->getShapeType();
  const bool ballBox = typeA == SPHERE_SHAPE_PROXYTYPE && typeB == BOX_SHAPE_PROXYTYPE;
  const bool boxBall = typeB == SPHERE_SHAPE_PROXYTYPE && typeA == BOX_SHAPE_PROXYTYPE;
  if (!ballBox && !boxBall) return std::nullopt;
  const btCollisionObjectWrapper& ball = ballBox ? a : b;
  const btCollisionObjectWrapper& box = ballBox ? b : a;
  const btScalar radius = static_cast<const btSphereShape*>(ball.getCollisionShape())->getRadius();
  const btVector3 half = static_cast<const btBoxShape*>(box.getCollisionShape())->getHalfExtentsWithMargin();
  const btVector3 local = box.getWorldTransform().invXform(ball.getWorldTransform().getOrigin());
  const btVector3 nearest(btClamped(local.x(), -half.x(), half.x()),
                          btClamped(local.y(), -half.y(), half.y()),
                          btClamped(local.z(), -half.z(), half.z()));
  return (local - nearest).length() <= radius;
}

// Whether any two convex shapes overlap: the gap between their cores against their margins, without the deep
// penetration search when the cores themselves overlap.
bool CoresOverlap(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b) {
  auto* sa = static_cast<const btConvexShape*>(a.getCollisionShape());
  auto* sb = static_cast<const btConvexShape*>(b.getCollisionShape());
  const btTransform& ta = a.getWorldTransform();
  const btTransform& tb = b.getWorldTransform();
  btGjkEpaSolver2::sResults r;
  btVector3 guess = ta.getOrigin() - tb.getOrigin();
  if (guess.fuzzyZero()) guess = btVector3(1, 0, 0);
  if (!btGjkEpaSolver2::Distance(sa, ta, sb, tb, guess, r)) return true;  // the cores overlap
  return r.distance - sa->getMargin() - sb->getMargin() <= 0;
}

// A trigger against a convex object only asks whether the two overlap, while Bullet's pairs build full
// contacts, with a deep penetration search whenever one lies well inside the other (an enemy's hearing range
// round everything near it). This pair decides the overlap alone and keeps it in its state, which the world
// lists for the contact tracker: no contact points are made. A trigger carried by a body against a body below
// it (the hearing range round its own ragdoll bones) always overlaps and nobody wants to hear it: that pair
// stays silent while the one is below the other. Its manifold is made and freed as Bullet's own pair for the
// two shapes would make and free it, and stays empty, so every other manifold keeps its place and the bodies'
// simulation is unchanged.
class TriggerPairAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  TriggerPairAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                       const btCollisionObjectWrapper* b, PhysicsWorldImpl& world, bool manifoldNow)
      : btActivatingCollisionAlgorithm(info, a, b), world_(world) {
    // Bullet tests a pair in the order it found it in, so its objects and parts are known from the start.
    state_.a = a->getCollisionObject();
    state_.b = b->getCollisionObject();
    state_.partA = a->m_index;
    state_.partB = b->m_index;
    if (manifoldNow) manifold_ = m_dispatcher->getNewManifold(state_.a, state_.b);
    world_.AddTriggerPair(state_);
  }
  ~TriggerPairAlgorithm() override {
    world_.RemoveTriggerPair(state_);
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo&, btManifoldResult*) override {
    if (!manifold_) manifold_ = m_dispatcher->getNewManifold(state_.a, state_.b);
    state_.overlap = false;
    if (world_.TriggerOverOwnBody(*state_.a, *state_.b)) return;
    std::optional<bool> overlap = RoundsOverlap(*a, *b);
    if (!overlap) overlap = BallBoxOverlap(*a, *b);
    state_.overlap = overlap ? *overlap : CoresOverlap(*a, *b);
  }
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

 private:
  PhysicsWorldImpl& world_;
  TriggerPairState state_;
  btPersistentManifold* manifold_ = nullptr;
};

}  // namespace

struct PhysicsWorldImpl::Dispatcher final : btCollisionDispatcher {
  Dispatcher(btCollisionConfiguration* config, PhysicsWorldImpl* owner_)
      : btCollisionDispatcher(config),
        owner(owner_),
        configuration(config),
        convexPair(config->getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE)) {
    setNearCallback(&Near);
  }
  btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                      btPersistentManifold* shared, ebtDispatcherQueryType type) override {
    // Whole objects and the parts of a compound alike (Bullet gives each part its own manifold), a trigger on
    // one side, where Bullet would pair two convex shapes: two balls (whose pair makes its manifold at once)
    // or any other two that its general convex pair takes (which makes it at the first test).
    const btCollisionObject& oa = *a->getCollisionObject();
    const btCollisionObject& ob = *b->getCollisionObject();
    if (type == BT_CONTACT_POINT_ALGORITHMS && !shared && oa.getUserPointer() && ob.getUserPointer() &&
        ((oa.getUserIndex() | ob.getUserIndex()) & kTriggerFlag)) {
      const int typeA = a->getCollisionShape()->getShapeType(),
                typeB = b->getCollisionShape()->getShapeType();
      const bool balls = typeA == SPHERE_SHAPE_PROXYTYPE && typeB == SPHERE_SHAPE_PROXYTYPE;
      if (balls || configuration->getCollisionAlgorithmCreateFunc(typeA, typeB) == convexPair) {
        const btCollisionAlgorithmConstructionInfo info(this, 0);
        void* memory = allocateCollisionAlgorithm(sizeof(TriggerPairAlgorithm));
        return new (memory) TriggerPairAlgorithm(info, a, b, *owner, balls);
      }
    }
    return btCollisionDispatcher::findAlgorithm(a, b, shared, type);
  }
  static void Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto& self = static_cast<Dispatcher&>(dispatcher);
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!self.owner->PairAllowed(*a, *b)) {
      if (pair.m_algorithm) {
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
      }
      return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  }
  PhysicsWorldImpl* owner;
  btCollisionConfiguration* configuration;
  btCollisionAlgorithmCreateFunc* convexPair;
};

// Pairs that can never interact are not even kept: static with static (by group), parts of one body.
struct PhysicsWorldImpl::BroadphaseFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    if (!((p0->m_collisionFilterGroup | p1->m_collisionFilterGroup) & kSatelliteGroup)) return true;
    int body = static_cast<btCollisionObject*>(p0->m_clientObject)->getUserIndex3();
    return !(body && body == static_cast<btCollisionObject*>(p1->m_clientObject)->getUserIndex3());
  }
};

PhysicsWorldImpl::PhysicsWorldImpl() : contacts_(*this) {
  layerMasks_.fill(~0u);
  // Bullet's default pools hold 4096 manifolds and 4096 pair algorithms, megabytes that it touches page by
  // page before the first step: a tenth of a small level's start. A level keeps a few hundred of each, and
  // anything past a pool comes from the heap.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<Dispatcher>(config_.get(), this);
  broadphase_ = std::make_unique<QueryBroadphase>();
  filter_ = std::make_unique<BroadphaseFilter>();
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     config_.get());
  world_->setGravity(ToBt(gravity_));
  // Same inputs in the same order give the same result: no randomised solver order.
  world_->getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
  // Sleeping and static objects keep their boxes; whatever we move ourselves updates its box at once.
  world_->setForceUpdateAllAabbs(false);
  emptyShape_ = std::make_unique<btEmptyShape>();
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  // Components normally leave in their disable hooks; anything left is cut loose before Bullet goes.
  for (auto& j : joints_)
    if (j->live) {
      DestroyConstraint(*j);
      j->joint->physics_ = nullptr;
      j->joint->slot_ = -1;
    }
  for (auto& b : bodies_)
    if (b->live) {
      if (b->inWorld) world_->removeRigidBody(b->body.get());
      b->rb->physics_ = nullptr;
      b->rb->slot_ = -1;
      b->transform->SetChangeLog(nullptr, -1);
    }
  for (auto& c : colliders_)
    if (c->live) {
      RemoveOwnObject(*c);
      c->collider->physics_ = nullptr;
      c->collider->slot_ = -1;
      c->transform->SetChangeLog(nullptr, -1);
    }
}

template <class Rec>
uint32_t PhysicsWorldImpl::Allocate(std::vector<std::unique_ptr<Rec>>& slots, std::vector<uint32_t>& free) {
  uint32_t slot;
  if (!free.empty()) {
    slot = free.back();
    free.pop_back();
    uint32_t generation = slots[slot]->generation;
    *slots[slot] = Rec();
    slots[slot]->generation = generation;
  } else {
    slot = static_cast<uint32_t>(slots.size());
    slots.push_back(std::make_unique<Rec>());
  }
  slots[slot]->slot = slot;
  return slot;
}

// ------------------------------------------------------------------------------------------ registration

void PhysicsWorldImpl::AddCollider(Collider& c) {
  if (c.physics_) return;
  uint32_t slot = Allocate(colliders_, freeColliders_);
  ColliderRec& r = *colliders_[slot];
  r.collider = &c;
  r.gameObject = &c.gameObject();
  r.transform = &c.transform();
  r.id = c.InstanceId();
  r.live = true;
  r.controller = c.IsCharacterController();
  const std::type_info& type = typeid(c);
  r.quietHooks = type == typeid(BoxCollider) || type == typeid(SphereCollider) ||
                 type == typeid(CapsuleCollider) || type == typeid(MeshCollider) ||
                 type == typeid(CharacterController);
  r.trigger = !r.controller && c.isTrigger;
  r.layer = r.gameObject->Layer();
  r.dirty = true;
  c.physics_ = this;
  c.slot_ = static_cast<int>(slot);
  Watch(*r.transform, slot, false);
  registrationsChanged_ = true;
}

void PhysicsWorldImpl::DropAllPairsIfEnding() {
  if (allPairsDropped_) return;
  const Engine* engine = Engine::TryGet();
  if (!engine || !engine->IsShuttingDown()) return;
  DropPairs(nullptr);
  allPairsDropped_ = true;
}

void PhysicsWorldImpl::DropPairsOfLeaving() {
  std::unordered_set<const btBroadphaseProxy*> leaving;
  const btCollisionObjectArray& objects = world_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    const auto* info = static_cast<const ObjectInfo*>(objects[i]->getUserPointer());
    const GameObject* go = !info            ? nullptr
                           : info->collider ? info->collider->gameObject
                           : info->body     ? info->body->gameObject
                                            : nullptr;
    if (go && !go->IsPersistent()) leaving.insert(objects[i]->getBroadphaseHandle());
  }
  if (!leaving.empty()) DropPairs(&leaving);
}

void PhysicsWorldImpl::DropPairs(const std::unordered_set<const btBroadphaseProxy*>* leaving) {
  struct Drop final : btOverlapCallback {
    const std::unordered_set<const btBroadphaseProxy*>* leaving;  // null: every pair
    bool processOverlap(btBroadphasePair& pair) override {
      return !leaving || leaving->count(pair.m_pProxy0) || leaving->count(pair.m_pProxy1);
    }
  } drop;
  drop.leaving = leaving;
  broadphase_->getOverlappingPairCache()->processAllOverlappingPairs(&drop, dispatcher_.get());
}

void PhysicsWorldImpl::RemoveCollider(Collider& c) {
  ColliderRec* r = c.slot_ >= 0 ? ColliderAt(static_cast<uint32_t>(c.slot_)) : nullptr;
  c.physics_ = nullptr;
  c.slot_ = -1;
  if (!r || !r->live || r->collider != &c) return;
  DropAllPairsIfEnding();
  Unwatch(*r->transform, r->slot, false);
  registrationsChanged_ = true;
  RemoveOwnObject(*r);
  DetachFromBody(*r);
  r->live = false;
  ++r->generation;  // ends its overlaps silently and drops callbacks still pending for it
  r->shape.reset();
  r->mesh.reset();
  r->collider = nullptr;
  freeColliders_.push_back(r->slot);
}

void PhysicsWorldImpl::AddBody(Rigidbody& rb) {
  if (rb.physics_) return;
  GameObject* go = &rb.gameObject();
  if (bodyByObject_.count(go)) {
    Log::Error("'" + go->Name() + "' has more than one Rigidbody; only the first one simulates");
    return;
  }
  uint32_t slot = Allocate(bodies_, freeBodies_);
  BodyRec& b = *bodies_[slot];
  b.rb = &rb;
  b.gameObject = go;
  b.transform = &rb.transform();
  b.id = rb.InstanceId();
  b.live = true;
  b.dirty = true;
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, emptyShape_.get());
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b.info);
  b.body->setSleepingThresholds(0.08f, 0.1f);
  b.body->setLinearVelocity(ToBt(rb.velocity_));
  b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
  b.info.body = &b;
  b.info.moving = true;
  b.info.layerBits = 1u << go->Layer();
  Publish(*b.body, b.info);
  bodyByObject_[go] = &b;
  attachmentsDirty_ = true;
  rb.physics_ = this;
  rb.slot_ = static_cast<int>(slot);
  Watch(*b.transform, slot, true);
  registrationsChanged_ = true;
}

void PhysicsWorldImpl::RemoveBody(Rigidbody& rb) {
  BodyRec* b = rb.slot_ >= 0 ? BodyAt(static_cast<uint32_t>(rb.slot_)) : nullptr;
  rb.physics_ = nullptr;
  rb.slot_ = -1;
  if (!b || !b->live || b->rb != &rb) return;
  DropAllPairsIfEnding();
  Unwatch(*b->transform, b->slot, true);
  registrationsChanged_ = true;
  rb.velocity_ = FromBt(b->body->getLinearVelocity());
  rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
  for (auto& j : joints_)
    if (j->live && (j->a == b || j->b == b)) {
      DestroyConstraint(*j);
      j->a = j->b = nullptr;
    }
  if (b->inWorld) world_->removeRigidBody(b->body.get());
  b->inWorld = false;
  for (ColliderRec* c : b->colliders) {
    if (c->placement == Placement::Satellite) RemoveOwnObject(*c);
    c->body = nullptr;
    c->placement = Placement::None;
    c->childIndex = -1;
    c->dirty = true;
  }
  b->colliders.clear();
  b->direct = nullptr;
  b->body.reset();
  b->compound.reset();
  bodyByObject_.erase(b->gameObject);
  attachmentsDirty_ = true;
  b->live = false;
  ++b->generation;
  b->rb = nullptr;
  freeBodies_.push_back(b->slot);
}

void PhysicsWorldImpl::AddJoint(CharacterJoint& j) {
  if (j.physics_) return;
  uint32_t slot = Allocate(joints_, freeJoints_);
  JointRec& r = *joints_[slot];
  r.joint = &j;
  r.live = true;
  j.physics_ = this;
  j.slot_ = static_cast<int>(slot);
}

void PhysicsWorldImpl::RemoveJoint(CharacterJoint& j) {
  JointRec* r = j.slot_ >= 0 ? JointAt(static_cast<uint32_t>(j.slot_)) : nullptr;
  j.physics_ = nullptr;
  j.slot_ = -1;
  if (!r || !r->live || r->joint != &j) return;
  DestroyConstraint(*r);
  r->live = false;
  ++r->generation;
  r->joint = nullptr;
  freeJoints_.push_back(r->slot);
}

BodyRec* PhysicsWorldImpl::BodyOf(const GameObject* go) const {
  auto it = bodyByObject_.find(go);
  return it == bodyByObject_.end() ? nullptr : it->second;
}

// ------------------------------------------------------------------------------------------ settings

void PhysicsWorldImpl::SetGravity(Vector3 g) {
  if (!g.IsFinite()) {
    Log::Error("Physics gravity must be finite; kept " + std::to_string(gravity_.y));
    return;
  }
  gravity_ = g;
  world_->setGravity(ToBt(g));
}

void PhysicsWorldImpl::SetFallLimit(float height) {
  if (std::isnan(height)) {
    Log::Error("Physics fall limit must be a number; kept " + std::to_string(fallLimit_));
    return;
  }
  fallLimit_ = height;
}

void PhysicsWorldImpl::SetLayerMask(int layer, uint32_t mask) {
  if (layer < 0 || layer > 31) {
    Log::Error("Physics layer " + std::to_string(layer) + " is outside 0..31; collision mask ignored");
    return;
  }
  layerMasks_[layer] = mask;
  for (int other = 0; other < 32; ++other) {
    uint32_t bit = 1u << layer;
    if ((mask >> other) & 1u) {
      layerMasks_[other] |= bit;
    } else {
      layerMasks_[other] &= ~bit;
    }
  }
}

bool PhysicsWorldImpl::LayerBitsCollide(uint32_t a, uint32_t b) const {
  while (a) {
    int layer = __builtin_ctz(a);
    if (layerMasks_[layer] & b) return true;
    a &= a - 1;
  }
  return false;
}

// ------------------------------------------------------------------------------------------ filters

bool PhysicsWorldImpl::PairAllowed(const btCollisionObject& a, const btCollisionObject& b) const {
  int fa = a.getUserIndex(), fb = b.getUserIndex();
  if (!(fa & fb & kEnabledFlag)) return false;
  if (!((fa | fb) & kMovingFlag)) return false;
  int body = a.getUserIndex3();
  if (body && body == b.getUserIndex3()) return false;
  // Solid against solid needs someone to push: kinematic, static and characters do not touch each other.
  if (!((fa | fb) & (kTriggerFlag | kDynamicFlag))) return false;
  return LayerBitsCollide(static_cast<uint32_t>(a.getUserIndex2()), static_cast<uint32_t>(b.getUserIndex2()));
}

bool PhysicsWorldImpl::TriggerOverOwnBody(const btCollisionObject& a, const btCollisionObject& b) const {
  // Query probes are not ours: only objects carrying our records have meaningful indices.
  if (!a.getUserPointer() || !b.getUserPointer()) return false;
  const int fa = a.getUserIndex(), fb = b.getUserIndex();
  const int ba = a.getUserIndex3(), bb = b.getUserIndex3();
  const int slots = static_cast<int>(bodies_.size());
  if (ba <= 0 || bb <= 0 || ba > slots || bb > slots || ba == bb || !((fa | fb) & kTriggerFlag)) return false;
  auto below = [this](int inner, int outer) {
    const Transform* top = bodies_[static_cast<size_t>(outer - 1)]->transform;
    for (const Transform* t = bodies_[static_cast<size_t>(inner - 1)]->transform->Parent(); t;
         t = t->Parent())
      if (t == top) return true;
    return false;
  };
  return ((fa & kTriggerFlag) && below(bb, ba)) || ((fb & kTriggerFlag) && below(ba, bb));
}

bool PhysicsWorldImpl::CollidersInteract(const ColliderRec& a, const ColliderRec& b) const {
  return a.live && b.live && LayersCollide(a.layer, b.layer);
}

ColliderRec* PhysicsWorldImpl::Resolve(const btCollisionObject* object, int childIndex) const {
  auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
  if (!info) return nullptr;
  if (info->collider) return info->collider;
  BodyRec* b = info->body;
  if (!b) return nullptr;
  if (b->direct) return b->direct;
  if (b->compound && childIndex >= 0 && childIndex < b->compound->getNumChildShapes())
    return static_cast<ColliderRec*>(b->compound->getChildShape(childIndex)->getUserPointer());
  return nullptr;
}

// ------------------------------------------------------------------------------------------ poses

btTransform PhysicsWorldImpl::ShapeWorldPose(const ColliderRec& rec) {
  const Transform& t = *rec.transform;
  // A character's capsule stays upright however its object turns.
  if (rec.controller)
    return btTransform(btQuaternion::getIdentity(), ToBt(t.TransformPoint(rec.desc.center)));
  return ToBt(t.Position(), t.Rotation()) * rec.offset;
}

btTransform PhysicsWorldImpl::BodyPoseFromTransform(const BodyRec& b) const {
  const Transform& t = *b.transform;
  btTransform pose = ToBt(t.Position(), t.Rotation());
  pose.setOrigin(pose.getOrigin() + pose.getBasis() * b.comOffset);
  return pose;
}

Vector3 PhysicsWorldImpl::ControllerVelocity(const ColliderRec& rec) const {
  if (!rec.controller || !rec.collider) return Vector3::Zero();
  return static_cast<const CharacterController*>(rec.collider)->Velocity();
}

// ------------------------------------------------------------------------------------------ access

PhysicsWorldImpl* CurrentWorld() {
  Engine* engine = Engine::TryGet();
  if (!engine) return nullptr;
  PhysicsWorld* world = engine->FindService<PhysicsWorld>();
  return world ? &world->Impl() : nullptr;
}

PhysicsWorldImpl& RequireWorld() {
  return Engine::Get().Service<PhysicsWorld>().Impl();
}

}  // namespace platform::detail

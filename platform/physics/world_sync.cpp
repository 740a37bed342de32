// Bringing Bullet up to date with what game code wrote since the last step or query.
#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/mirrored.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/shape_factory.h"

namespace platform::detail {

namespace {

// Compares positions and basis rows within a small tolerance, so that rounding in a recomputed
// relative pose does not count as a move.
bool SamePose(const btTransform& a, const btTransform& b) {
  constexpr btScalar kEps = 1e-6f;
  if ((a.getOrigin() - b.getOrigin()).length2() > kEps * kEps) return false;
  for (int i = 0; i < 3; ++i)
    if ((a.getBasis()[i] - b.getBasis()[i]).length2() > kEps * kEps) return false;
  return true;
}

struct WakeCallback final : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    auto* body = btRigidBody::upcast(static_cast<btCollisionObject*>(proxy->m_clientObject));
    // The upcast gives null for plain collision objects, such as static colliders and satellites.
    // Returning true keeps the search going.
    if (body && !body->isStaticOrKinematicObject()) body->activate(true);
    return true;
  }
};

}  // namespace

void PhysicsWorldImpl::Sync() {
  SyncForQueries();
  // Joints come last because they read the revisions and world membership that body syncing
  // settles. Queries do without them.
  SyncJoints();
}

void PhysicsWorldImpl::SyncForQueries() {
  // Polling a record that did not change does nothing, so polling only the changed ones, in the same slot
  // order as a full pass, leaves Bullet exactly as the full pass would.
  if (registrationsChanged_ || attachmentsDirty_ || MirroredWrites() != seenWrites_) {
    // The change log covers transforms alone. New registrations, stale attachments and mirrored
    // field writes do not say here which record they concern, so everything is polled.
    SyncEverything();
    return;
  }
  if (changes_.Changed().empty()) return;
  changedColliders_.clear();
  changedBodies_.clear();
  for (const Transform* t : changes_.Changed()) {
    // The list of changes can contain null entries, which are skipped.
    if (!t) continue;
    const TransformWatch& w = watches_[static_cast<size_t>(t->ChangeLogSlot())];
    changedColliders_.insert(changedColliders_.end(), w.colliders.begin(), w.colliders.end());
    changedBodies_.insert(changedBodies_.end(), w.bodies.begin(), w.bodies.end());
  }
  changes_.Clear();
  std::sort(changedColliders_.begin(), changedColliders_.end());
  std::sort(changedBodies_.begin(), changedBodies_.end());
  bool rebuild = false;
  for (uint32_t slot : changedColliders_) {
    ColliderRec& c = *colliders_[slot];
    PollCollider(c);
    // All changed colliders are polled before any body, since one dirty collider sends the whole
    // sync down the rebuild path.
    rebuild = rebuild || c.dirty;
  }
  if (rebuild) {
    RebuildAndPollBodies();  // rebuilds touch bodies that did not move: finish as the full pass does
    return;
  }
  for (uint32_t slot : changedBodies_) PollBody(*bodies_[slot]);
}

void PhysicsWorldImpl::SyncEverything() {
  for (auto& c : colliders_)
    if (c->live) PollCollider(*c);
  // Marks colliders that now belong to another body as dirty, so it has to precede the rebuild.
  if (attachmentsDirty_) ResolveAttachments();
  RebuildAndPollBodies();
  // Every watched transform was read just now, so none is listed until it changes again.
  changes_.Clear();
  // Taken after polling, so the next sync sees only writes that came later.
  seenWrites_ = MirroredWrites();
  registrationsChanged_ = false;
}

// Colliders go first: rebuilding one can take its body out of the world and mark it dirty, and
// PollBody then puts the body together again with the new shapes.
void PhysicsWorldImpl::RebuildAndPollBodies() {
  for (auto& c : colliders_)
    if (c->live && c->dirty) RebuildCollider(*c);
  for (auto& b : bodies_)
    if (b->live) PollBody(*b);
}

// All records on one transform share a single watch slot, which the transform itself remembers. A
// recycled slot needs no clearing, because Unwatch frees it only once both lists are empty.
void PhysicsWorldImpl::Watch(Transform& t, uint32_t slot, bool body) {
  int32_t w = t.ChangeLogSlot();
  if (w < 0) {
    if (freeWatches_.empty()) {
      w = static_cast<int32_t>(watches_.size());
      watches_.emplace_back();
    } else {
      w = freeWatches_.back();
      freeWatches_.pop_back();
    }
    t.SetChangeLog(&changes_, w);
  }
  TransformWatch& watch = watches_[static_cast<size_t>(w)];
  (body ? watch.bodies : watch.colliders).push_back(slot);
}

void PhysicsWorldImpl::Unwatch(Transform& t, uint32_t slot, bool body) {
  int32_t w = t.ChangeLogSlot();
  if (w < 0) return;
  TransformWatch& watch = watches_[static_cast<size_t>(w)];
  std::erase((body ? watch.bodies : watch.colliders), slot);
  if (watch.bodies.empty() && watch.colliders.empty()) {
    // The last watcher is gone: the transform is cut off from the log before its slot can be
    // handed to another transform.
    t.SetChangeLog(nullptr, -1);
    freeWatches_.push_back(w);
  }
}

// ------------------------------------------------------------------------------------------ colliders

void PhysicsWorldImpl::PollCollider(ColliderRec& rec) {
  // Decides between a cheap update in place, for a new layer or pose, and marking the record dirty
  // for RebuildCollider.
  Collider& c = *rec.collider;
  if (!rec.controller && c.isTrigger != rec.trigger) rec.dirty = true;
  ColliderShape d = c.Shape();
  if (!(d == rec.desc)) rec.dirty = true;
  if (d.kind == ColliderShapeKind::Mesh &&
      static_cast<const MeshCollider&>(c).MeshVersion() != rec.meshVersion)
    rec.dirty = true;
  int layer = rec.gameObject->Layer();
  if (layer != rec.layer) {
    rec.layer = layer;
    rec.info.layerBits = 1u << layer;
    if (rec.object) Publish(*rec.object, rec.info);
    // A body publishes the combined layers of its solid colliders, so one collider's change means
    // recomputing the set.
    if (rec.body) UpdateLayerBits(*rec.body);
  }
  Transform& t = *rec.transform;
  if (t.Version() == rec.seenVersion) return;
  if (!(t.LossyScale() == rec.scale)) rec.dirty = true;  // reading it also brings the world pose up to date
  // A changed transform may have a new parent and so lie under another body, which needs a new
  // placement rather than a move.
  if (!rec.controller && FindBodyFor(rec) != rec.body) rec.dirty = true;
  // A dirty collider is not moved, since its rebuild will place it anyway.
  if (!rec.dirty) MovePlaced(rec);
  rec.seenVersion = t.Version();
}

void PhysicsWorldImpl::MovePlaced(ColliderRec& rec) {
  switch (rec.placement) {
    case Placement::Static:
    case Placement::Controller:
    case Placement::Satellite: {
      btCollisionObject& obj = *rec.object;
      btVector3 oldLo, oldHi;
      // The old box is read before the move, because bodies resting at the old place have to be
      // woken too.
      obj.getCollisionShape()->getAabb(obj.getWorldTransform(), oldLo, oldHi);
      btTransform pose = ShapeWorldPose(rec);
      // WriteBack places satellites from this relative pose, so a collider that moved within its
      // body must renew it.
      if (rec.placement == Placement::Satellite)
        rec.relToBody = BodyPoseFromTransform(*rec.body).inverse() * pose;
      obj.setWorldTransform(pose);
      obj.setInterpolationWorldTransform(pose);
      world_->updateSingleAabb(&obj);
      if (rec.placement == Placement::Static && !rec.trigger) {
        // Bodies resting on or against a moved static collider must notice it.
        btVector3 lo, hi;
        obj.getCollisionShape()->getAabb(pose, lo, hi);
        // The two boxes merge into one: a platform going from x 0..1 to 5..6 wakes what lies in
        // 0..6, including bodies in between.
        lo.setMin(oldLo);
        hi.setMax(oldHi);
        WakeAround(lo, hi);
      }
      break;
    }
    case Placement::BodyShape: {
      BodyRec& b = *rec.body;
      // Without a compound the body either uses the collider's shape directly or is waiting to be
      // rebuilt, so there is no child to move.
      if (!b.compound || rec.childIndex < 0) break;
      btTransform rel = BodyPoseFromTransform(b).inverse() * ShapeWorldPose(rec);
      // When the body moved as a whole the relative pose is unchanged, and neither the compound
      // nor the sleep state needs touching.
      if (SamePose(rel, rec.relToBody)) break;
      rec.relToBody = rel;
      b.compound->updateChildTransform(rec.childIndex, rel, true);
      if (b.inWorld) world_->updateSingleAabb(b.body.get());
      b.body->activate(true);
      break;
    }
    case Placement::None:
      break;
  }
}

void PhysicsWorldImpl::WakeAround(const btVector3& lo, const btVector3& hi) {
  WakeCallback wake;
  // The test is against broadphase boxes, so it can also wake bodies that are near but not
  // touching.
  broadphase_->aabbTest(lo, hi, wake);
}

// The nearest body wins, starting at the collider's own object and going up the parents. Null
// means the collider is static.
BodyRec* PhysicsWorldImpl::FindBodyFor(const ColliderRec& rec) const {
  for (const Transform* t = rec.transform; t; t = t->Parent())
    if (BodyRec* b = BodyOf(&t->gameObject())) return b;
  return nullptr;
}

void PhysicsWorldImpl::ResolveAttachments() {
  for (auto& c : colliders_)
    if (c->live && !c->controller && FindBodyFor(*c) != c->body) c->dirty = true;
  attachmentsDirty_ = false;
  ++attachmentRevision_;
}

void PhysicsWorldImpl::RemoveOwnObject(ColliderRec& rec) {
  if (!rec.object) return;
  // The world holds a bare pointer, so the object has to leave it before being freed.
  if (rec.inWorld) world_->removeCollisionObject(rec.object.get());
  rec.inWorld = false;
  rec.object.reset();
}

void PhysicsWorldImpl::AddOwnObject(ColliderRec& rec, int flags) {
  // Called once rec.info is complete.
  auto obj = std::make_unique<btCollisionObject>();
  // The object borrows its shape and info from the record, which must therefore outlive it.
  // RebuildCollider removes the object before replacing either.
  obj->setCollisionShape(rec.shape.get());
  btTransform pose = ShapeWorldPose(rec);
  obj->setWorldTransform(pose);
  obj->setInterpolationWorldTransform(pose);
  obj->setCollisionFlags(flags);
  obj->setUserPointer(&rec.info);
  Publish(*obj, rec.info);
  bool isStatic = flags & btCollisionObject::CF_STATIC_OBJECT;
  if (isStatic && !rec.trigger) {
    obj->setActivationState(ISLAND_SLEEPING);  // static geometry needs no box updates
  } else {
    // Triggers and moving objects are examined every step, so a sleeping body inside a trigger still stays.
    obj->forceActivationState(DISABLE_DEACTIVATION);
  }
  if (isStatic) {
    // The exclusive or clears the static bit from the filter, so static objects are not paired
    // with one another.
    world_->addCollisionObject(obj.get(), kStaticGroup, btBroadphaseProxy::AllFilter ^ kStaticGroup);
  } else {
    int group = rec.placement == Placement::Satellite ? kMovingGroup | kSatelliteGroup : kMovingGroup;
    world_->addCollisionObject(obj.get(), group, btBroadphaseProxy::AllFilter);
  }
  rec.object = std::move(obj);
  rec.inWorld = true;
}

void PhysicsWorldImpl::DetachFromBody(ColliderRec& rec) {
  BodyRec* b = rec.body;
  // The placement is kept aside before it is cleared. Only a collider that was part of the body's
  // shape forces that shape to be taken apart; a satellite merely leaves the list.
  Placement was = rec.placement;
  rec.body = nullptr;
  rec.childIndex = -1;
  rec.placement = Placement::None;
  if (!b) return;
  auto it = std::find(b->colliders.begin(), b->colliders.end(), &rec);
  if (it != b->colliders.end()) b->colliders.erase(it);
  if (was == Placement::BodyShape) Unplug(*b);
}

void PhysicsWorldImpl::Unplug(BodyRec& b) {
  // The body's shape references collider shapes that are about to change: take it out until rebuilt.
  if (b.inWorld) world_->removeRigidBody(b.body.get());
  b.inWorld = false;
  // The body is switched to the empty shape before the compound is freed, so it does not point at
  // a dead shape while it waits for PollBody.
  b.body->setCollisionShape(emptyShape_.get());
  b.compound.reset();
  b.direct = nullptr;
  for (ColliderRec* c : b.colliders) c->childIndex = -1;
  b.dirty = true;
}

void PhysicsWorldImpl::RebuildCollider(ColliderRec& rec) {
  Collider& c = *rec.collider;
  // Both the collider's own object and its body may refer to the old shape, so they let go of it
  // before the new one replaces it below.
  RemoveOwnObject(rec);
  DetachFromBody(rec);
  bool trigger = !rec.controller && c.isTrigger;
  if (trigger != rec.trigger) {
    ++rec.generation;  // turning trigger or solid ends the collider's overlaps without exit calls
    rec.trigger = trigger;
  }
  Transform& t = *rec.transform;
  rec.desc = c.Shape();
  rec.scale = t.LossyScale();
  rec.layer = rec.gameObject->Layer();
  if (rec.desc.kind == ColliderShapeKind::Mesh)
    rec.meshVersion = static_cast<const MeshCollider&>(c).MeshVersion();
  BuiltShape built = BuildShape(c, rec.desc, rec.scale);
  rec.shape = std::move(built.shape);
  rec.mesh = std::move(built.mesh);
  rec.offset = built.offset;
  rec.seenVersion = t.Version();
  rec.dirty = false;
  rec.info = ObjectInfo();
  rec.info.collider = &rec;
  rec.info.layerBits = 1u << rec.layer;
  rec.info.trigger = rec.trigger;
  // The placement stays None, so later moves have nothing to update in Bullet.
  if (!rec.shape) return;  // overlaps nothing
  rec.shape->setUserPointer(&rec);

  if (rec.controller) {
    rec.placement = Placement::Controller;
    rec.info.moving = true;
    AddOwnObject(rec, btCollisionObject::CF_KINEMATIC_OBJECT);
    return;
  }
  BodyRec* b = FindBodyFor(rec);
  int response = rec.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  if (!b) {
    rec.placement = Placement::Static;
    AddOwnObject(rec, btCollisionObject::CF_STATIC_OBJECT | response);
    return;
  }
  rec.body = b;
  // Keeps the body's list sorted by id whatever order colliders are rebuilt in, so compound
  // children get a stable order: id 5 goes between 3 and 7.
  auto pos = std::upper_bound(b->colliders.begin(), b->colliders.end(), rec.id,
                              [](uint64_t id, const ColliderRec* o) { return id < o->id; });
  b->colliders.insert(pos, &rec);
  // The no-contact flag applies to a whole collision object, so a trigger cannot be a child of the
  // solid shape. It gets an object of its own, as meshes do.
  if (rec.trigger || rec.desc.kind == ColliderShapeKind::Mesh) {
    if (!rec.trigger && !b->rb->isKinematic && !rec.meshWarned) {
      Log::Warning("MeshCollider on '" + rec.gameObject->Name() +
                   "' belongs to a dynamic body: it follows the body but cannot push it");
      rec.meshWarned = true;
    }
    rec.placement = Placement::Satellite;
    rec.info.body = b;
    rec.info.moving = true;
    // Read from the component, not from the body's stored params, because bodies are polled after
    // colliders and those may be out of date.
    rec.info.enabled = b->rb->detectCollisions;
    rec.relToBody = BodyPoseFromTransform(*b).inverse() * ShapeWorldPose(rec);
    AddOwnObject(rec, btCollisionObject::CF_KINEMATIC_OBJECT | response);
    return;
  }
  rec.placement = Placement::BodyShape;
  // No object of its own is made. Taking the body apart marks it dirty, and RebuildBody then picks
  // this shape up.
  Unplug(*b);
}

// ------------------------------------------------------------------------------------------ bodies

BodyParams PhysicsWorldImpl::ReadParams(BodyRec& b) {
  const Rigidbody& rb = *b.rb;
  BodyParams raw{rb.mass,       rb.drag, rb.angularDrag, rb.useGravity, rb.isKinematic, rb.detectCollisions,
                 rb.constraints};
  // The raw values are compared, not the cleaned ones, so the stored cleaned result can be
  // returned without repeating the checks.
  if (raw == b.raw && !b.dirty) return b.params;  // unchanged since last read
  b.raw = raw;
  BodyParams p;
  p.mass = rb.mass;
  if (!(std::isfinite(p.mass) && p.mass > 0)) {
    // Compared by bits because NaN is unequal to itself: an ordinary comparison would log the same
    // bad mass on every poll.
    if (std::bit_cast<uint32_t>(p.mass) != std::bit_cast<uint32_t>(b.reportedMass))
      Log::Error("Rigidbody on '" + b.gameObject->Name() + "', field 'mass': " + std::to_string(p.mass) +
                 " is not a positive number; using 1");
    b.reportedMass = p.mass;
    p.mass = 1;
  }
  p.drag = std::isfinite(rb.drag) ? std::max(0.0f, rb.drag.Get()) : 0.0f;
  p.angularDrag = std::isfinite(rb.angularDrag) ? std::max(0.0f, rb.angularDrag.Get()) : 0.0f;
  p.useGravity = rb.useGravity;
  p.isKinematic = rb.isKinematic;
  p.detectCollisions = rb.detectCollisions;
  // Drops bits outside the known constraints.
  p.constraints = rb.constraints & RigidbodyConstraints::FreezeAll;
  return p;
}

// Changes that affect shape, mass centre or body type need a full rebuild, which also sets the
// pose. Otherwise parameters and movement are handled in place.
void PhysicsWorldImpl::PollBody(BodyRec& b) {
  BodyParams p = ReadParams(b);
  Transform& t = *b.transform;
  bool moved = t.Version() != b.seenVersion;
  if (moved && !(t.LossyScale() == b.scale)) b.dirty = true;
  if (p.isKinematic != b.params.isKinematic) b.dirty = true;
  if (b.rb->hasCenterOfMass_ != b.comFromCode || (b.comFromCode && !(b.rb->centerOfMass_ == b.comLocal)))
    b.dirty = true;
  if (b.dirty) {
    RebuildBody(b, p);
    return;
  }
  if (!(p == b.params)) ApplyParams(b, p, false);
  if (!moved) return;
  // Code moved the transform: a teleport that keeps the velocity.
  btRigidBody& body = *b.body;
  btTransform pose = BodyPoseFromTransform(b);
  if (b.params.isKinematic) {
    // Bullet derives a kinematic body's velocity from the gap between these two poses. Setting
    // both makes this a jump that pushes nothing, while ApplyPending sets only the first to get a
    // push.
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
  } else {
    body.setCenterOfMassTransform(pose);
  }
  // Plain activate cannot leave the disabled state that StopFallenBodies sets, so it has to be
  // forced.
  if (body.getActivationState() == DISABLE_SIMULATION)
    body.forceActivationState(ACTIVE_TAG);  // back from a fall
  body.activate(true);
  if (b.inWorld) world_->updateSingleAabb(&body);
  b.seenVersion = t.Version();
}

void PhysicsWorldImpl::UpdateLayerBits(BodyRec& b) {
  uint32_t bits = 0;
  for (ColliderRec* c : b.colliders)
    if (c->placement == Placement::BodyShape) bits |= 1u << c->layer;
  // Layers 2 and 5 give bits 4 + 32 = 36. Without solid colliders the body's own layer stands in,
  // so the mask is not empty.
  b.info.layerBits = bits ? bits : 1u << b.gameObject->Layer();
  Publish(*b.body, b.info);
}

void PhysicsWorldImpl::RebuildBody(BodyRec& b, const BodyParams& p) {
  if (b.inWorld) world_->removeRigidBody(b.body.get());
  b.inWorld = false;
  b.body->setCollisionShape(emptyShape_.get());
  b.compound.reset();
  b.direct = nullptr;

  Transform& t = *b.transform;
  Vector3 pos = t.Position();
  Quaternion rot = t.Rotation();
  b.scale = t.LossyScale();
  std::vector<ColliderRec*>& solids = scratch_;
  solids.clear();
  for (ColliderRec* c : b.colliders)
    if (c->placement == Placement::BodyShape && c->shape) solids.push_back(c);

  // Centre of mass: set by code, or the volume-weighted centre of the solid colliders.
  Rigidbody& rb = *b.rb;
  // Both values are kept so that PollBody can notice when code sets, changes or clears the centre
  // of mass.
  b.comFromCode = rb.hasCenterOfMass_;
  b.comLocal = rb.centerOfMass_;
  Vector3 com;
  if (rb.hasCenterOfMass_) {
    com = Vector3::Scale(rb.centerOfMass_, b.scale);
  } else {
    float total = 0;
    Vector3 sum;
    Quaternion inv = Quaternion::Inverse(rot);
    for (ColliderRec* c : solids) {
      float v = ShapeVolume(c->desc, c->scale);
      // Positions are taken relative to the object and with its rotation removed, then weighted by
      // volume: volume 1 at x 0 and volume 3 at x 2 give 1.5.
      sum += inv * (FromBt(ShapeWorldPose(*c).getOrigin()) - pos) * v;
      total += v;
    }
    if (total > 1e-12f) com = sum / total;
  }
  // Offsets under a millionth of a unit are rounding. Snapping them to exact zero lets the test
  // for sharing a single shape succeed.
  if (com.SqrMagnitude() < 1e-12f) com = Vector3::Zero();
  b.comOffset = ToBt(com);
  // This is the pose of the centre of mass, so comOffset has to be set before it is computed.
  btTransform pose = BodyPoseFromTransform(b);
  btTransform inv = pose.inverse();

  btCollisionShape* shape = emptyShape_.get();
  // The shape can be shared only if nothing has to shift it: one solid, on the body's own
  // transform, not offset, with the centre of mass at the origin.
  if (solids.size() == 1 && solids[0]->transform == b.transform && solids[0]->offset.getOrigin().isZero() &&
      com == Vector3::Zero()) {
    b.direct = solids[0];  // the common case: the collider's shape is the body's, no compound in between
    shape = b.direct->shape.get();
  } else if (!solids.empty()) {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
    for (size_t i = 0; i < solids.size(); ++i) {
      solids[i]->relToBody = inv * ShapeWorldPose(*solids[i]);
      // MovePlaced uses this index to move the child later without another rebuild.
      solids[i]->childIndex = static_cast<int>(i);
      b.compound->addChildShape(solids[i]->relToBody, solids[i]->shape.get());
    }
    shape = b.compound.get();
  }
  b.body->setCollisionShape(shape);
  // The centre of mass may have moved, so the satellites' relative poses are expressed anew
  // against the new body pose.
  for (ColliderRec* c : b.colliders)
    if (c->placement == Placement::Satellite) c->relToBody = inv * ShapeWorldPose(*c);
  UpdateLayerBits(b);
  // Forced, because a new shape changes the inertia even when the mass is the same. The shape must
  // already be set, as the inertia is computed from it.
  ApplyParams(b, p, true);

  if (p.isKinematic) {
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
  } else {
    b.body->setCenterOfMassTransform(pose);
  }
  // A kinematic body without a solid shape touches nothing and nothing moves it, so Bullet need not see it
  // (an animated character's switched-off ragdoll limbs), unless it holds a moving body by a joint.
  if (!(p.isKinematic && shape == emptyShape_.get()) || HoldsMovingJoint(b)) EnterWorld(b);
  b.dirty = false;
  // Tells SyncJoints that constraints built with the old centre of mass are stale.
  ++b.revision;
  b.seenVersion = t.Version();
  b.body->activate(true);
}

void PhysicsWorldImpl::EnterWorld(BodyRec& b) {
  // SyncJoints calls this on each pass for bodies that may be in the world already, so a repeat
  // must do nothing.
  if (b.inWorld) return;
  world_->addRigidBody(b.body.get(), kMovingGroup, btBroadphaseProxy::AllFilter);
  b.inWorld = true;
}

bool PhysicsWorldImpl::HoldsMovingJoint(const BodyRec& b) const {
  for (const auto& j : joints_) {
    // Joints to the world are skipped: they have no second body that could be moving.
    if (!j->live || !j->a || !j->b) continue;
    if ((j->a == &b && !j->b->params.isKinematic) || (j->b == &b && !j->a->params.isKinematic)) return true;
  }
  return false;
}

void PhysicsWorldImpl::ApplyParams(BodyRec& b, const BodyParams& p, bool force) {
  btRigidBody& body = *b.body;
  if (force || p.isKinematic != b.params.isKinematic || p.mass != b.params.mass) {
    if (p.isKinematic) {
      body.setMassProps(0, btVector3(0, 0, 0));
      // Zero mass makes Bullet mark the body static, so that flag is cleared again in favour of
      // the kinematic one.
      body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                             ~btCollisionObject::CF_STATIC_OBJECT);
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      btVector3 inertia(0, 0, 0);
      btCollisionShape* shape = body.getCollisionShape();
      if (shape == emptyShape_.get()) {
        // A solid ball has inertia 2/5 m r², which at radius 0.5 is 0.1 m: mass 2 gives 0.2 on
        // each axis.
        inertia = btVector3(1, 1, 1) * (0.1f * p.mass);  // as a ball of half a metre
      } else {
        shape->calculateLocalInertia(p.mass, inertia);
      }
      body.setMassProps(p.mass, inertia);
      body.setCollisionFlags(body.getCollisionFlags() &
                             ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
      // Undoes the stay-awake state of a kinematic body so that it can sleep again. A body stopped
      // by a fall is in another state and stays stopped.
      if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    }
    body.updateInertiaTensor();
  }
  // Bullet scales velocity by (1 - damping) to the power dt, which with this conversion equals
  // exp(-drag * dt). Drag 1 over 0.02 s keeps about 98 percent, and the damping cannot exceed 1.
  body.setDamping(1.0f - std::exp(-p.drag), 1.0f - std::exp(-p.angularDrag));
  auto factor = [&](RigidbodyConstraints f) { return HasFlag(p.constraints, f) ? 0.0f : 1.0f; };
  body.setLinearFactor(btVector3(factor(RigidbodyConstraints::FreezePositionX),
                                 factor(RigidbodyConstraints::FreezePositionY),
                                 factor(RigidbodyConstraints::FreezePositionZ)));
  body.setAngularFactor(btVector3(factor(RigidbodyConstraints::FreezeRotationX),
                                  factor(RigidbodyConstraints::FreezeRotationY),
                                  factor(RigidbodyConstraints::FreezeRotationZ)));
  if (p.useGravity) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(ToBt(gravity_));
  } else {
    // Without the flag Bullet would give the body the world's gravity again when it is added to
    // the world.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  b.info.dynamic = !p.isKinematic;
  b.info.enabled = p.detectCollisions;
  Publish(body, b.info);
  for (ColliderRec* c : b.colliders)
    if (c->placement == Placement::Satellite && c->object) {
      // Satellites are separate objects with their own info, so switching detection on the body
      // has to be copied to them.
      c->info.enabled = p.detectCollisions;
      Publish(*c->object, c->info);
    }
  // Stored last, since the tests above compare the new values with the old ones.
  b.params = p;
  body.activate(true);
}

}  // namespace platform::detail

// One fixed step: pending forces in, Bullet's step, joint projection, poses written back, then callbacks.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/physics_world_impl.h"

namespace platform::detail {

namespace {

bool NonZero(Vector3 v) {
  return v.x != 0 || v.y != 0 || v.z != 0;
}

// Joint limits are cleaned here both for building and for the change test in SyncJoints, so two
// raw values that clean to the same limits cause no rebuild. Non-finite limits become 0, and
// reversed twist limits are swapped: low 40, high -20 reads as -20 to 40.
JointParams ReadJoint(const CharacterJoint& j) {
  auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
  JointParams p;
  p.lowTwist = std::clamp(finite(j.lowTwistLimit), -180.0f, 180.0f);
  p.highTwist = std::clamp(finite(j.highTwistLimit), -180.0f, 180.0f);
  if (p.highTwist < p.lowTwist) std::swap(p.lowTwist, p.highTwist);
  p.swing1 = std::clamp(finite(j.swing1Limit), 0.0f, 177.0f);
  p.swing2 = std::clamp(finite(j.swing2Limit), 0.0f, 177.0f);
  return p;
}

// Decomposes `q` into a swing (moving the x axis) and a twist about x: q = swing * twist.
void SwingTwist(Quaternion q, Quaternion& swing, Quaternion& twist) {
  float len = std::sqrt(q.x * q.x + q.w * q.w);
  // At a swing of half a turn x and w both vanish and the twist is undefined. Identity then avoids
  // dividing by zero and leaves the whole rotation in the swing.
  twist = len < 1e-6f ? Quaternion::Identity() : Quaternion(q.x / len, 0, 0, q.w / len);
  swing = q * Quaternion::Inverse(twist);
}

}  // namespace

void PhysicsWorldImpl::Step(float dt) {
  const auto start = std::chrono::steady_clock::now();
  // Must come before the pending forces: syncing can rebuild a body with a new mass, centre of
  // mass or world membership, and ApplyPending relies on all three.
  Sync();
  for (auto& b : bodies_)
    if (b->live && b->inWorld) ApplyPending(*b, dt);
  world_->stepSimulation(dt, 0, dt);  // exactly one step of dt, no interpolation
  ++steps_;
  // Projection edits the solved poses, so it has to run before WriteBack or the transforms would
  // receive the uncorrected ones.
  ProjectJoints();
  for (auto& b : bodies_)
    if (b->live && b->inWorld) WriteBack(*b);
  StopFallenBodies();
  contacts_.Gather(*world_->getDispatcher());
  // The clock is read before Dispatch, so time spent in callbacks is not counted as simulation.
  simulationSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  contacts_.Dispatch();
}

void PhysicsWorldImpl::ApplyPending(BodyRec& b, float dt) {
  btRigidBody& body = *b.body;
  // Remembered so that WriteBack still copies the last pose of a body that falls asleep during
  // this step.
  b.wasActive = body.isActive();
  b.preStepVelocity = body.getLinearVelocity();
  Rigidbody::Pending& p = b.rb->pending_;
  if (!p.any) return;
  if (p.movePosition || p.moveRotation) {
    const btTransform& now = body.getWorldTransform();
    Quaternion current = FromBt(now.getRotation());
    Quaternion rot = p.moveRotation ? Quaternion::Normalize(p.targetRotation) : current;
    // Bullet's origin is the centre of mass, so the offset is taken off to find the object's own
    // position, and a rotation alone turns the body about that. With offset (0,1,0) and Bullet
    // origin (0,5,0) the object sits at (0,4,0); a quarter turn about z then puts the centre of
    // mass at (-1,4,0).
    Vector3 pos = p.movePosition ? p.targetPosition : FromBt(now.getOrigin() - now.getBasis() * b.comOffset);
    btTransform target = ToBt(pos, rot);
    target.setOrigin(target.getOrigin() + target.getBasis() * b.comOffset);
    if (b.params.isKinematic) {
      body.setWorldTransform(target);  // the step turns the move into velocity, so it pushes what it meets
      b.kinematicMoved = true;
    } else {
      body.setCenterOfMassTransform(target);
      body.activate(true);
      b.wasActive = true;
    }
  }
  // For a kinematic body the queued forces are not applied later either: the reset at the end
  // drops them.
  if (!b.params.isKinematic) {
    if (NonZero(p.force)) body.applyCentralForce(ToBt(p.force));
    if (NonZero(p.torque)) body.applyTorque(ToBt(p.torque));
    if (NonZero(p.impulse)) body.applyCentralImpulse(ToBt(p.impulse));
    if (NonZero(p.angularImpulse)) body.applyTorqueImpulse(ToBt(p.angularImpulse));
    Vector3 dw = p.angularVelocityChange + p.angularAcceleration * dt;
    // Setting the velocity directly skips the angular factor that Bullet applies to torques, so
    // frozen axes are masked by hand. A change of 1 plus an acceleration of 10 over 0.02 s adds
    // 1.2.
    if (NonZero(dw)) body.setAngularVelocity(body.getAngularVelocity() + ToBt(dw) * body.getAngularFactor());
    body.activate(true);
    b.wasActive = true;
  }
  p = Rigidbody::Pending();
}

void PhysicsWorldImpl::StopFallenBodies() {
  for (auto& p : bodies_) {
    BodyRec& b = *p;
    // Written as a negated "less than" so that a NaN height or limit stops nothing. Bodies already
    // stopped are not active and are passed over.
    if (!b.live || !b.inWorld || b.params.isKinematic || !b.body->isActive() ||
        !(b.body->getCenterOfMassPosition().y() < fallLimit_))
      continue;
    // A ragdoll leaves as one: limbs left hanging from a stopped body would swing there for ever.
    fallen_.assign(1, &b);
    b.body->forceActivationState(DISABLE_SIMULATION);
    // The list grows while it is walked, hence the index. Each body is disabled before it is
    // queued, so loops of joints end. In a chain A-B-C with A below the limit, A queues B, B finds
    // A already disabled and queues C.
    for (size_t i = 0; i < fallen_.size(); ++i) {
      BodyRec* at = fallen_[i];
      at->body->setLinearVelocity(btVector3(0, 0, 0));
      at->body->setAngularVelocity(btVector3(0, 0, 0));
      for (auto& j : joints_) {
        if (!j->live || !j->constraint) continue;
        // Null when the joint does not touch this body or its other side is the world. Kinematic
        // neighbours are not stopped, and the spread does not pass through them.
        BodyRec* other = j->a == at ? j->b : j->b == at ? j->a : nullptr;
        if (!other || !other->inWorld || other->params.isKinematic ||
            other->body->getActivationState() == DISABLE_SIMULATION)
          continue;
        other->body->forceActivationState(DISABLE_SIMULATION);
        fallen_.push_back(other);
      }
    }
  }
}

void PhysicsWorldImpl::WriteBack(BodyRec& b) {
  btRigidBody& body = *b.body;
  if (b.params.isKinematic) {
    // Without a queued move the transform drives the kinematic body, so there is nothing to copy
    // back.
    if (!b.kinematicMoved) return;
    b.kinematicMoved = false;
  } else if (!b.wasActive && !body.isActive()) {
    return;  // asleep all step: nothing moved
  }
  const btTransform& w = body.getWorldTransform();
  Transform& t = *b.transform;
  t.SetPositionAndRotation(FromBt(w.getOrigin() - w.getBasis() * b.comOffset), FromBt(w.getRotation()));
  // Reading the pose settles the cached world values, so a later write by code bumps the version again.
  (void)t.Position();
  // Marks our own write as seen; otherwise the next PollBody would take it for a teleport by game
  // code.
  b.seenVersion = t.Version();
  for (ColliderRec* c : b.colliders) {
    // Satellites are separate collision objects that Bullet does not carry along, so their pose is
    // derived from the body's new one.
    if (c->placement == Placement::Satellite && c->object) {
      btTransform pose = w * c->relToBody;
      c->object->setWorldTransform(pose);
      c->object->setInterpolationWorldTransform(pose);
      world_->updateSingleAabb(c->object.get());
    }
    // The body's move also changed the colliders on child transforms. Reading the position settles
    // the child's version before it is recorded as seen.
    if (c->transform != &t) (void)c->transform->Position();
    c->seenVersion = c->transform->Version();
  }
  // The next sync would poll what was just written and find nothing to do.
  UnlistIfRead(t);
  // A separate loop, because several colliders may share a transform and all their seen versions
  // must be stored before any listing is judged.
  for (ColliderRec* c : b.colliders)
    if (c->transform != &t) UnlistIfRead(*c->transform);
}

// A listing serves every record that watches the transform, so it is dropped only if all of them
// have seen the current version. A negative slot means nobody watches it.
void PhysicsWorldImpl::UnlistIfRead(Transform& t) {
  const int32_t slot = t.ChangeLogSlot();
  if (slot < 0) return;
  const TransformWatch& watch = watches_[static_cast<size_t>(slot)];
  const uint32_t version = t.Version();
  for (uint32_t c : watch.colliders)
    if (colliders_[c]->seenVersion != version) return;
  for (uint32_t b : watch.bodies)
    if (bodies_[b]->seenVersion != version) return;
  changes_.Unlist(t);
}

// ------------------------------------------------------------------------------------------ joints

void PhysicsWorldImpl::SyncJoints() {
  // Joints are polled in full on each sync, after the bodies, whose revisions and world membership
  // are compared and changed here.
  for (auto& p : joints_) {
    if (!p->live) continue;
    JointRec& j = *p;
    CharacterJoint& cj = *j.joint;
    BodyRec* a = BodyOf(&cj.gameObject());
    Rigidbody* connected = cj.connectedBody.Get();
    // Tells a joint meant for the world from one whose partner is gone or disabled. The latter
    // must not end up pinned to the world.
    bool wantsConnected = cj.connectedBody.Raw() != nullptr;  // set, even if since destroyed
    BodyRec* b =
        connected && connected->physics_ == this ? BodyAt(static_cast<uint32_t>(connected->slot_)) : nullptr;
    if (a != j.a || b != j.b || connected != j.connectedSeen) {
      DestroyConstraint(j);
      j.a = a;
      j.b = b;
      j.connectedSeen = connected;
      j.framesKnown = false;
    } else if (j.constraint &&
               (a->revision != j.revA || (b && b->revision != j.revB) || !(ReadJoint(cj) == j.params))) {
      // The frames are kept here, unlike when a side changes. Learning them again would make the
      // current, perhaps bent, pose the new rest pose.
      DestroyConstraint(j);
    }
    if (!a) {
      if (!j.missingBodyReported)
        Log::Warning("CharacterJoint on '" + cj.gameObject().Name() +
                     "' needs an enabled Rigidbody on its object");
      j.missingBodyReported = true;
      continue;
    }
    if ((wantsConnected && !b) || a == b) continue;
    if (!a->params.isKinematic || (b && !b->params.isKinematic)) {
      EnterWorld(*a);  // a moving body hangs from the other side
      if (b) EnterWorld(*b);
    } else if (!a->inWorld || (b && !b->inWorld)) {
      DestroyConstraint(j);  // between kinematic sides a joint holds nothing
      continue;
    }
    if (!j.constraint) BuildJoint(j);
  }
}

void PhysicsWorldImpl::BuildJoint(JointRec& j) {
  CharacterJoint& cj = *j.joint;
  BodyRec& a = *j.a;
  // Frames are stored relative to the objects' own poses, not their centres of mass, so they stay
  // valid when a rebuild moves the centre of mass.
  if (!j.framesKnown) {
    // The joint frame in world space: x along the twist axis, y along the swing axis.
    Transform& t = cj.transform();
    Vector3 x = t.TransformDirection(cj.axis).Normalized();
    if (x == Vector3::Zero()) x = t.Right();
    Vector3 y = t.TransformDirection(cj.swingAxis);
    // Removes the part of the swing axis along x: with x (1,0,0), a swing axis of (1,1,0) becomes
    // (0,1,0). A swing axis parallel to x leaves zero, and a substitute is picked below.
    y = (y - x * Vector3::Dot(x, y)).Normalized();
    if (y == Vector3::Zero())
      y = Vector3::Cross(x, std::fabs(x.y) < 0.9f ? Vector3::Up() : Vector3::Right()).Normalized();
    Vector3 z = Vector3::Cross(x, y);
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btTransform frame(basis, ToBt(t.TransformPoint(cj.anchor)));
    j.frameA = ToBt(a.transform->Position(), a.transform->Rotation()).inverse() * frame;
    j.frameB = j.b ? ToBt(j.b->transform->Position(), j.b->transform->Rotation()).inverse() * frame : frame;
    j.framesKnown = true;
  }
  JointParams p = ReadJoint(cj);
  // Bullet's twist range is symmetric: turn body A's frame to the middle of ours.
  float mid = (p.lowTwist + p.highTwist) * 0.5f * kDeg2Rad;
  // Half the range on either side of the middle. Limits -20 and 70 give a middle of 25 and a span
  // of 45; with frame A turned by -25, Bullet's -45 to 45 covers exactly -20 to 70.
  float twistSpan = (p.highTwist - p.lowTwist) * 0.5f * kDeg2Rad;
  btTransform inA = btTransform(btQuaternion::getIdentity(), -a.comOffset) * j.frameA *
                    btTransform(btQuaternion(btVector3(1, 0, 0), -mid));
  btTransform inB = j.b ? btTransform(btQuaternion::getIdentity(), -j.b->comOffset) * j.frameB : j.frameB;
  btRigidBody& rbB = j.b ? *j.b->body : btTypedConstraint::getFixedBody();
  j.constraint = std::make_unique<btConeTwistConstraint>(*a.body, rbB, inA, inB);
  // Bullet's first swing span turns x towards y (about z), the second towards z (about y, our swing axis).
  j.constraint->setLimit(p.swing2 * kDeg2Rad, p.swing1 * kDeg2Rad, twistSpan);
  world_->addConstraint(j.constraint.get(), !cj.enableCollision);
  // These values are what SyncJoints compares to decide whether the constraint is stale.
  j.params = p;
  j.revA = a.revision;
  j.revB = j.b ? j.b->revision : 0;
  a.body->activate(true);
  if (j.b) j.b->body->activate(true);
}

void PhysicsWorldImpl::DestroyConstraint(JointRec& j) {
  if (!j.constraint) return;
  // The world holds a bare pointer, so the constraint must leave it before being freed.
  world_->removeConstraint(j.constraint.get());
  j.constraint.reset();
}

void PhysicsWorldImpl::ProjectJoints() {
  for (auto& p : joints_)
    if (p->live && p->constraint && p->joint->enableProjection && !p->a->params.isKinematic &&
        p->a->body->getActivationState() != DISABLE_SIMULATION)
      ProjectJoint(*p);
}

// Moves body A alone and leaves velocities as they are. The angle is corrected before the
// distance, because turning A about its centre of mass shifts its anchor.
void PhysicsWorldImpl::ProjectJoint(JointRec& j) {
  CharacterJoint& cj = *j.joint;
  btRigidBody& a = *j.a->body;
  const btRigidBody& b = j.b ? *j.b->body : btTypedConstraint::getFixedBody();
  // The constraint's own frames already include the centre of mass offsets and the turn to the
  // middle of the twist range, so the twist limit below is symmetric.
  const btTransform& frameA = j.constraint->getAFrame();
  btTransform fb = b.getWorldTransform() * j.constraint->getBFrame();
  btTransform pose = a.getWorldTransform();
  bool changed = false;

  // A non-finite angle switches angular projection off, whereas a non-finite distance further down
  // counts as zero tolerance.
  float maxAngle = std::isfinite(cj.projectionAngle) ? std::max(0.0f, cj.projectionAngle) : 180.0f;
  if (maxAngle < 180.0f) {
    Quaternion qa = FromBt((pose * frameA).getRotation());
    Quaternion qb = FromBt(fb.getRotation());
    Quaternion swing, twist;
    SwingTwist(Quaternion::Inverse(qb) * qa, swing, twist);
    Vector3 ax = swing * Vector3::Right();
    float swingDeg = Vector3::Angle(Vector3::Right(), ax);
    // The cone is an ellipse: swing2 towards y, swing1 towards z.
    float phi = std::atan2(ax.z, ax.y);
    float s1 = std::max(j.params.swing2, 1e-3f), s2 = std::max(j.params.swing1, 1e-3f);
    // Radius of the ellipse in the direction of the lean. With swing2 30 and swing1 60, a lean
    // towards y allows 30, towards z 60, and halfway between about 37.9. The floor of 1e-3 above
    // avoids division by zero for a locked axis.
    float limit = 1.0f / std::sqrt(std::pow(std::cos(phi) / s1, 2.0f) + std::pow(std::sin(phi) / s2, 2.0f));
    float twistDeg = 2.0f * std::atan2(twist.x, twist.w) * kRad2Deg;
    // A quaternion and its negative are the same rotation, so the raw angle can lie a full turn
    // off: 350 becomes -10.
    if (twistDeg > 180) twistDeg -= 360;
    if (twistDeg < -180) twistDeg += 360;
    float twistLimit = (j.params.highTwist - j.params.lowTwist) * 0.5f;
    if (swingDeg > limit + maxAngle) {
      Vector3 pivot = Vector3::Cross(Vector3::Right(), ax).Normalized();
      // Keeps the direction of the lean and cuts its size. With limit 30 and tolerance 10, a swing
      // of 55 becomes 40, while 38 is left to the solver.
      swing = Quaternion::AngleAxis(limit + maxAngle, pivot);
      changed = true;
    }
    if (std::fabs(twistDeg) > twistLimit + maxAngle) {
      twist = Quaternion::AngleAxis(twistDeg > 0 ? twistLimit + maxAngle : -(twistLimit + maxAngle),
                                    Vector3::Right());
      changed = true;
    }
    if (changed) {
      Quaternion frameWorld = qb * swing * twist;
      // Swing and twist describe the joint frame, so frame A's rotation is divided out to get the
      // body's.
      btQuaternion bodyRot = ToBt(frameWorld) * frameA.getRotation().inverse();
      pose.setRotation(bodyRot.normalized());
    }
  }

  float maxDistance = std::isfinite(cj.projectionDistance) ? std::max(0.0f, cj.projectionDistance) : 0.0f;
  btVector3 error = (pose * frameA).getOrigin() - fb.getOrigin();
  btScalar len = error.length();
  if (len > maxDistance && len > 1e-6f) {
    // Pulls the anchor in just to the tolerance: an error of 0.5 with 0.1 allowed moves the body
    // by 0.8 of the error.
    pose.setOrigin(pose.getOrigin() - error * ((len - maxDistance) / len));
    changed = true;
  }
  if (!changed) return;
  a.setWorldTransform(pose);
  // Setting the world transform leaves the interpolation pose, the world inertia and the
  // broadphase box at the old pose, so each is refreshed here.
  a.setInterpolationWorldTransform(pose);
  a.updateInertiaTensor();
  world_->updateSingleAabb(&a);
}

}  // namespace platform::detail

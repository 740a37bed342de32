// Ray, sweep and overlap queries, and the sweeps a character controller moves by.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/shape_factory.h"

namespace platform::detail {

namespace {

// Rays longer than the world are cut at its far side (plus this margin), so an unlimited ray keeps its
// precision.
constexpr float kWorldMargin = 1.0f;

// Decides what a query may hit in two steps: Object() screens a whole Bullet object before its
// shape is tested, and Accepts() judges the single collider that Resolve() finds behind a reported
// hit. Both are needed, because one body may carry colliders on several layers.
struct QueryFilter {
  const PhysicsWorldImpl* world;
  uint32_t mask;
  bool hitTriggers;

  bool Object(const btBroadphaseProxy* proxy) const {
    auto* info = static_cast<const ObjectInfo*>(
        static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    if (!info) return false;
    if (info->collider) return Accepts(*info->collider);
    // The bits join the layers of all parts, so this can only rule a body out. With parts on
    // layers 0 and 3 they are 0b1001; mask 0b1000 lets the body through, and Accepts() later
    // refuses a hit on the layer 0 part.
    return (info->layerBits & mask) != 0;  // a body: some part may match
  }
  bool Accepts(const ColliderRec& r) const {
    return r.live && ((mask >> r.layer) & 1u) && (hitTriggers || !r.trigger);
  }
};

int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
  return info ? info->m_triangleIndex : -1;
}

// Keeps the nearest accepted hit of a ray. Both Bullet's own ray test and RayTestObject read
// m_closestHitFraction to skip what lies further off, so it must shrink only for an accepted
// collider.
struct RayCallback final : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  ColliderRec* best = nullptr;
  btVector3 normal;
  explicit RayCallback(QueryFilter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    ColliderRec* rec = filter.world->Resolve(r.m_collisionObject, ChildIndex(r.m_localShapeInfo));
    // A refused collider leaves the fraction as it was, so the ray goes on and can still hit
    // something behind it.
    if (!rec || !filter.Accepts(*rec)) return m_closestHitFraction;
    bool closer = r.m_hitFraction < m_closestHitFraction || !best;
    bool tie = r.m_hitFraction == m_closestHitFraction && best && rec->id < best->id;
    if (closer || tie) {
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      best = rec;
      normal = normalInWorldSpace ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    }
    return m_closestHitFraction;
  }
};

struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
  QueryFilter filter;
  ColliderRec* best = nullptr;
  btVector3 normal, point;
  explicit SweepCallback(QueryFilter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction <= 0) return m_closestHitFraction;  // overlapping at the start: not a hit
    ColliderRec* rec = filter.world->Resolve(r.m_hitCollisionObject, ChildIndex(r.m_localShapeInfo));
    if (!rec || !filter.Accepts(*rec)) return m_closestHitFraction;
    bool closer = r.m_hitFraction < m_closestHitFraction || !best;
    bool tie = r.m_hitFraction == m_closestHitFraction && best && rec->id < best->id;
    if (closer || tie) {
      m_closestHitFraction = r.m_hitFraction;
      best = rec;
      normal = normalInWorldSpace
                   ? r.m_hitNormalLocal
                   : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      // Despite its name this point is in world space in Bullet's sweeps, so it is kept as given,
      // while the normal above is rotated when the flag says it is local.
      point = r.m_hitPointLocal;
    }
    return m_closestHitFraction;
  }
};

// Collects the colliders that touch a probe. One collider may report several contact points, and
// the check against the last entry drops only repeats in a row; OverlapSphere sorts the list and
// removes the rest.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  const btCollisionObject* probe;
  std::vector<ColliderRec*>& out;
  OverlapCallback(QueryFilter f, const btCollisionObject* p, std::vector<ColliderRec*>& o)
      : filter(f), probe(p), out(o) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;  // near, not touching
    // Bullet may hand over the two objects in either order, so the probe is found by its address
    // and the part index is taken from the other side.
    bool firstIsProbe = w0->getCollisionObject() == probe;
    const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    ColliderRec* rec = filter.world->Resolve(other, firstIsProbe ? index1 : index0);
    if (rec && filter.Accepts(*rec) && (out.empty() || out.back() != rec)) out.push_back(rec);
    return 0;
  }
};

// Deepest point between a probe and what it touches, the normal pointing out of the other object.
struct DeepestCallback final : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe;
  std::function<bool(const btCollisionObject*, int)> accept;
  // Objects refused before their contacts are worked out (an enemy's hearing range round a character).
  std::function<bool(const btCollisionObject*)> consider;
  btScalar depth = 0;
  btVector3 normal{0, 0, 0};
  explicit DeepestCallback(const btCollisionObject* p) : probe(p) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ContactResultCallback::needsCollision(proxy) &&
           (!consider || consider(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    bool firstIsProbe = w0->getCollisionObject() == probe;
    const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    if (accept && !accept(other, firstIsProbe ? index1 : index0)) return 0;
    btScalar d = cp.getDistance();
    // Distances are negative when shapes overlap and `depth` begins at 0, so separated or just
    // touching points are ignored: distances 0.01, -0.02 and -0.05 leave a depth of -0.05.
    if (d < depth) {
      depth = d;
      // Bullet's normal points from the second object towards the first.
      normal = firstIsProbe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    }
    return 0;
  }
};

// Length along a unit ray up to where it leaves the box around every object (grown by `inflate`), or a
// negative value when it misses the box.
float RayExtent(const btBroadphaseInterface& broadphase, Vector3 origin, Vector3 dir, float inflate) {
  btVector3 lo, hi;
  broadphase.getBroadphaseAabb(lo, hi);
  lo -= btVector3(inflate, inflate, inflate);
  hi += btVector3(inflate, inflate, inflate);
  // Starting `tNear` at 0 makes a box wholly behind the origin a miss, since its far crossing is
  // negative. With a box from -10 to 10 along x, an origin at -30 looking towards +x crosses at 20
  // and 40, and the result is 40.
  float tNear = 0, tFar = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    float o = origin[i], d = dir[i];
    if (std::fabs(d) < 1e-12f) {
      if (o < lo[i] || o > hi[i]) return -1;
      continue;
    }
    float t1 = (lo[i] - o) / d, t2 = (hi[i] - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    tNear = std::max(tNear, t1);
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return -1;
  }
  return tFar;
}

// Bullet's ray cast calls a hit within 0.01 m of a convex surface; a part whose box, grown by this, the ray
// misses cannot be hit.
constexpr btScalar kRaySlack = 0.05f;

// Clips a segment (t from 0 to 1) to a box: false when it misses the box; else `enter` is where it enters,
// across the face of `axis`, or 0 with axis -1 when it starts inside.
bool ClipToBox(const btVector3& from, const btVector3& delta, const btVector3& lo, const btVector3& hi,
               btScalar& enter, int& axis) {
  enter = 0;
  axis = -1;
  // Starting at 1 makes a box beyond the segment's end a miss, as starting `enter` at 0 does for a
  // box behind it.
  btScalar leave = 1;
  for (int i = 0; i < 3; ++i) {
    if (delta[i] == 0) {
      if (from[i] < lo[i] || from[i] > hi[i]) return false;
      continue;
    }
    btScalar a = (lo[i] - from[i]) / delta[i], b = (hi[i] - from[i]) / delta[i];
    if (a > b) std::swap(a, b);
    // The box is entered at the last of the near planes to be crossed. From (-3, 0, 0) by (4, 1,
    // 0) into a box from -1 to 1 on each axis, x gives 0.5 to 1 and y gives -1 to 1, so `enter` is
    // 0.5 on axis 0. A start on a face counts as inside, because its crossing at 0 is not greater
    // than `enter`.
    if (a > enter) {
      enter = a;
      axis = i;
    }
    leave = std::min(leave, b);
    if (enter > leave) return false;
  }
  return true;
}

// A compound's part as Bullet's own compound ray test reports it: with the part's index.
struct PartCallback final : btCollisionWorld::RayResultCallback {
  btCollisionWorld::RayResultCallback& user;
  int part;
  PartCallback(int i, btCollisionWorld::RayResultCallback& u) : user(u), part(i) {
    m_closestHitFraction = user.m_closestHitFraction;
    m_flags = user.m_flags;
  }
  bool needsCollision(btBroadphaseProxy* p) const override { return user.needsCollision(p); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    info.m_triangleIndex = part;
    // The exact tests report no shape info, so the part number is filled in here; ChildIndex reads
    // it back and Resolve() needs it to find the collider. `info` lives only for this call, so the
    // receiver must not keep the pointer.
    if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
    const btScalar result = user.addSingleResult(r, normalInWorldSpace);
    m_closestHitFraction = user.m_closestHitFraction;
    return result;
  }
};

// Where a segment (t from 0 to 1) first enters a ball, or a negative value when it misses it or starts in it.
btScalar EnterBall(const btVector3& from, const btVector3& delta, const btVector3& centre, btScalar radius) {
  const btVector3 p = from - centre;
  const btScalar a = delta.dot(delta), b = p.dot(delta), c = p.dot(p) - radius * radius;
  // These leave out a start in or on the ball, a segment that does not approach the centre, and
  // one of no length, which would divide by zero below.
  if (c <= 0 || b >= 0 || a == 0) return -1;
  const btScalar disc = b * b - a * c;
  if (disc < 0) return -1;
  // The smaller root of a*t*t + 2*b*t + c = 0 is the entry. From x = -3 by 4 towards a ball of
  // radius 1 at 0: a = 16, b = -12, c = 8 and disc = 16, so t = (12 - 4) / 16 = 0.5, which is the
  // point x = -1.
  const btScalar t = (-b - btSqrt(disc)) / a;
  return t <= 1 ? t : -1;
}

// A ray against a ball, a capsule or a box, solved exactly in the shape's frame: Bullet's general convex
// cast costs a few thousand instructions per shape, and vision fans cast thousands of rays a frame. As Bullet
// does, a ray that starts inside reports nothing. Returns false for other shapes.
bool RayTestExact(const btTransform& fromPose, const btTransform& toPose,
                  const btCollisionObjectWrapper& wrap, btCollisionWorld::RayResultCallback& cb) {
  const btCollisionShape& shape = *wrap.getCollisionShape();
  const int type = shape.getShapeType();
  // From here on true means the shape was dealt with, hit or not; only false sends RayTestShape on
  // to Bullet's general cast.
  if (type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE && type != BOX_SHAPE_PROXYTYPE)
    return false;
  const btTransform& pose = wrap.getWorldTransform();
  // Taking both ends into the shape's frame keeps lengths, so a fraction found there is also the
  // fraction along the world ray.
  const btVector3 from = pose.invXform(fromPose.getOrigin());
  const btVector3 delta = pose.invXform(toPose.getOrigin()) - from;
  btScalar t = -1;
  btVector3 centre(0, 0, 0);  // the point of the core nearest the hit
  if (type == BOX_SHAPE_PROXYTYPE) {
    const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
    btScalar enter;
    int axis;
    if (!ClipToBox(from, delta, -half, half, enter, axis)) return true;
    if (axis < 0 || !(enter < cb.m_closestHitFraction)) return true;  // starts inside, or nothing nearer
    btVector3 face(0, 0, 0);
    face[axis] = delta[axis] > 0 ? -1 : 1;
    btCollisionWorld::LocalRayResult result(wrap.getCollisionObject(), nullptr, pose.getBasis() * face,
                                            enter);
    cb.addSingleResult(result, true);
    return true;
  }
  if (type == SPHERE_SHAPE_PROXYTYPE) {
    t = EnterBall(from, delta, centre, static_cast<const btSphereShape&>(shape).getRadius());
  } else {
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    const int up = capsule.getUpAxis();
    const btScalar r = capsule.getRadius(), half = capsule.getHalfHeight();
    // The point of the capsule's core segment nearest the start; when the start is within the
    // radius of it, the ray begins inside.
    const btScalar along = btClamped(from[up], -half, half);
    btVector3 nearest(0, 0, 0);
    nearest[up] = along;
    if ((from - nearest).length2() <= r * r) return true;  // inside
    // The side of the cylinder, then the two end balls; the first entry into any of them is the hit.
    btVector3 p = from, d = delta;
    // Dropping the part along the axis turns the side into a circle, solved by the same quadratic
    // as in EnterBall. A start within the endless cylinder (c <= 0) but outside the capsule can
    // only come in through an end ball.
    p[up] = 0;
    d[up] = 0;
    const btScalar a = d.dot(d), b = p.dot(d), c = p.dot(p) - r * r;
    if (a > 0 && b < 0 && c > 0) {
      const btScalar disc = b * b - a * c;
      if (disc >= 0) {
        const btScalar side = (-b - btSqrt(disc)) / a;
        const btScalar y = from[up] + side * delta[up];
        // The cylinder was solved as if endless, so its hit counts only between the two ball
        // centres; beyond them the end balls form the surface.
        if (side <= 1 && y >= -half && y <= half) {
          t = side;
          centre[up] = y;
        }
      }
    }
    for (const btScalar end : {-half, half}) {
      btVector3 cap(0, 0, 0);
      cap[up] = end;
      const btScalar hit = EnterBall(from, delta, cap, r);
      if (hit >= 0 && (t < 0 || hit < t)) {
        t = hit;
        centre = cap;
      }
    }
  }
  if (t < 0 || !(t < cb.m_closestHitFraction)) return true;
  const btVector3 normal = (pose.getBasis() * (from + delta * t - centre)).normalized();
  btCollisionWorld::LocalRayResult result(wrap.getCollisionObject(), nullptr, normal, t);
  cb.addSingleResult(result, true);
  return true;
}

// One shape: a ball, a capsule or a box exactly, anything else by Bullet, skipped when the ray passes clear
// of its box.
void RayTestShape(const btTransform& fromPose, const btTransform& toPose,
                  const btCollisionObjectWrapper& wrap, btCollisionWorld::RayResultCallback& cb) {
  const btCollisionShape& shape = *wrap.getCollisionShape();
  if (shape.isConvex()) {
    const btTransform& pose = wrap.getWorldTransform();
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 grow(kRaySlack, kRaySlack, kRaySlack), from = pose.invXform(fromPose.getOrigin());
    btScalar enter;
    int axis;
    if (!ClipToBox(from, pose.invXform(toPose.getOrigin()) - from, lo - grow, hi + grow, enter, axis)) return;
    if (RayTestExact(fromPose, toPose, wrap, cb)) return;
  }
  btCollisionWorld::rayTestSingleInternal(fromPose, toPose, &wrap, cb);
}

// Bullet's ray test of one object at less cost: parts the ray passes clear of are not cast against, balls and
// capsules and boxes are solved exactly, and a compound's parts are walked without an allocation, cut at the
// nearest hit so far.
void RayTestObject(const btTransform& fromPose, const btTransform& toPose, const btCollisionObject& object,
                   btCollisionWorld::RayResultCallback& cb, btAlignedObjectArray<const btDbvtNode*>& stack) {
  const btCollisionShape* shape = object.getCollisionShape();
  const btTransform& pose = object.getWorldTransform();
  if (!shape->isCompound()) {
    const btCollisionObjectWrapper wrap(nullptr, shape, &object, pose, -1, -1);
    RayTestShape(fromPose, toPose, wrap, cb);
    return;
  }
  const auto& compound = *static_cast<const btCompoundShape*>(shape);
  auto part = [&](int i) {
    const btTransform childPose = pose * compound.getChildTransform(i);
    const btCollisionObjectWrapper wrap(nullptr, compound.getChildShape(i), &object, childPose, -1, i);
    // Made anew for each part, so that it takes over the nearest hit found by the parts before it.
    PartCallback partCb(i, cb);
    RayTestShape(fromPose, toPose, wrap, partCb);
  };
  if (const btDbvt* tree = compound.getDynamicAabbTree()) {
    // The tree holds boxes in the compound's frame, so the ray is brought there first. Its leaves
    // carry the child's index, which is needed both for the part's pose and for reporting which
    // part was hit.
    RayWalk(tree->m_root, pose.inverseTimes(fromPose).getOrigin(), pose.inverseTimes(toPose).getOrigin(),
            cb.m_closestHitFraction, stack, [&](const btDbvtNode* leaf) { part(leaf->dataAsInt); });
  } else {
    for (int i = 0, n = compound.getNumChildShapes(); i < n; ++i) part(i);
  }
}

// For a collider on a body the hit names the body's transform, not the collider's own; without a
// body the rigidbody is null.
void FillHit(ColliderRec& rec, Vector3 point, Vector3 normal, float distance, RaycastHit& hit) {
  hit.point = point;
  hit.normal = normal.Normalized();
  hit.distance = distance;
  hit.collider = rec.collider;
  hit.rigidbody = rec.body ? rec.body->rb : nullptr;
  hit.transform = rec.body ? rec.body->transform : rec.transform;
}

}  // namespace

bool PhysicsWorldImpl::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask,
                               bool hitTriggers, RaycastHit& hit) {
  Vector3 dir = direction.Normalized();
  // The distance test is written so that NaN fails it too; infinity passes and is cut below.
  if (!origin.IsFinite() || dir == Vector3::Zero() || !(maxDistance > 0)) return false;
  float extent = RayExtent(*broadphase_, origin, dir, 0);
  if (extent < 0) return false;
  // Hit fractions are parts of this cut length, not of maxDistance. An endless ray that leaves the
  // world's box at 40 becomes 41 long, and a hit at fraction 0.5 is then 20.5 away.
  float length = std::min(maxDistance, extent + kWorldMargin);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayCallback cb({this, mask, hitTriggers});
  // Triggers have no place in the broadphase's tree of solid objects, so a query that wants them
  // goes through Bullet's own ray test, while the others walk just that tree.
  if (hitTriggers) {
    world_->rayTest(from, to, cb);
  } else {
    const btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
    broadphase_->RaySolids(from, to, cb.m_closestHitFraction, [&](btBroadphaseProxy* proxy) {
      if (cb.m_closestHitFraction == 0 || !cb.needsCollision(proxy)) return;
      RayTestObject(fromPose, toPose, *static_cast<btCollisionObject*>(proxy->m_clientObject), cb,
                    partStack_);
    });
  }
  if (!cb.best) return false;
  float distance = cb.m_closestHitFraction * length;
  FillHit(*cb.best, origin + dir * distance, FromBt(cb.normal), distance, hit);
  return true;
}

// Casts many rays from one origin and returns how many hit. hits[i] belongs to directions[i]; a
// ray that misses leaves its entry as it was, and rays beyond the shorter of the two spans are not
// cast.
int PhysicsWorldImpl::RaycastFan(Vector3 origin, std::span<const Vector3> directions, float maxDistance,
                                 uint32_t mask, bool hitTriggers, std::span<RaycastHit> hits) {
  const size_t n = std::min(directions.size(), hits.size());
  int found = 0;
  // The shared candidate list below holds solid objects only, so queries for triggers go ray by
  // ray through Raycast. A bad origin or distance goes there as well, and Raycast refuses each
  // ray.
  if (hitTriggers || !origin.IsFinite() || !(maxDistance > 0)) {
    for (size_t i = 0; i < n; ++i)
      found += Raycast(origin, directions[i], maxDistance, mask, hitTriggers, hits[i]);
    return found;
  }
  // Each ray is cut as Raycast cuts it; the box round all of them finds the candidates once, and each ray
  // then meets those whose box it crosses before its nearest hit so far, as its own walk would.
  struct Ray {
    Vector3 dir;
    float length = -1;
    btVector3 to;
  };
  constexpr size_t kInline = 64;
  Ray local[kInline];
  std::vector<Ray> many(n > kInline ? n : 0);
  Ray* rays = n > kInline ? many.data() : local;
  const btVector3 from = ToBt(origin);
  btVector3 lo = from, hi = from;
  for (size_t i = 0; i < n; ++i) {
    rays[i].dir = directions[i].Normalized();
    // Rays without a direction, or that miss the world's box, keep length -1: they do not widen
    // the candidate box and the second loop passes over them.
    if (rays[i].dir == Vector3::Zero()) continue;
    const float extent = RayExtent(*broadphase_, origin, rays[i].dir, 0);
    if (extent < 0) continue;
    rays[i].length = std::min(maxDistance, extent + kWorldMargin);
    rays[i].to = ToBt(origin + rays[i].dir * rays[i].length);
    lo.setMin(rays[i].to);
    hi.setMax(rays[i].to);
  }
  const QueryFilter filter{this, mask, false};
  fanCandidates_.clear();
  broadphase_->BoxSolids(lo, hi, [&](const btDbvtNode* leaf) {
    if (filter.Object(static_cast<btBroadphaseProxy*>(leaf->data))) fanCandidates_.push_back(leaf);
  });
  const btTransform fromPose(btQuaternion::getIdentity(), from);
  for (size_t i = 0; i < n; ++i) {
    if (rays[i].length < 0) continue;
    const btTransform toPose(btQuaternion::getIdentity(), rays[i].to);
    const RaySegment segment(from, rays[i].to);
    // A new callback for each ray, so that the nearest hit of one ray does not cut short the next.
    RayCallback cb(filter);
    for (const btDbvtNode* leaf : fanCandidates_) {
      if (cb.m_closestHitFraction == 0) break;
      if (!segment.Crosses(leaf->volume, cb.m_closestHitFraction)) continue;
      auto* object =
          static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
      RayTestObject(fromPose, toPose, *object, cb, partStack_);
    }
    if (!cb.best) continue;
    const float distance = cb.m_closestHitFraction * rays[i].length;
    FillHit(*cb.best, origin + rays[i].dir * distance, FromBt(cb.normal), distance, hits[i]);
    ++found;
  }
  return found;
}

bool PhysicsWorldImpl::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                  uint32_t mask, bool hitTriggers, RaycastHit& hit) {
  Vector3 dir = direction.Normalized();
  if (!origin.IsFinite() || dir == Vector3::Zero() || !(maxDistance > 0) || !(radius >= 0) ||
      !std::isfinite(radius))
    return false;
  // The world's box is grown by the radius, because a sphere can touch something inside it while
  // its centre passes outside.
  float extent = RayExtent(*broadphase_, origin, dir, radius);
  if (extent < 0) return false;
  float length = std::min(maxDistance, extent + kWorldMargin);
  btSphereShape sphere(std::max(radius, 1e-4f));
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
  SweepCallback cb({this, mask, hitTriggers});
  world_->convexSweepTest(&sphere, from, to, cb);
  if (!cb.best) return false;
  float distance = cb.m_closestHitFraction * length;
  FillHit(*cb.best, FromBt(cb.point), FromBt(cb.normal), distance, hit);
  return true;
}

void PhysicsWorldImpl::OverlapSphere(Vector3 center, float radius, uint32_t mask, bool hitTriggers,
                                     std::vector<ColliderRec*>& out) {
  out.clear();
  if (!center.IsFinite() || !(radius >= 0) || !std::isfinite(radius)) return;
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCallback cb({this, mask, hitTriggers}, &probe, out);
  world_->contactTest(&probe, cb);
  // Sorting by id brings repeats together for unique() and gives the results in the order the
  // colliders were created, whatever order Bullet met them in.
  std::sort(out.begin(), out.end(), [](const ColliderRec* a, const ColliderRec* b) { return a->id < b->id; });
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool PhysicsWorldImpl::ComputePenetration(const Collider& a, Vector3 posA, Quaternion rotA, const Collider& b,
                                          Vector3 posB, Quaternion rotB, Vector3& direction,
                                          float& distance) {
  direction = Vector3::Zero();
  distance = 0;
  if (!posA.IsFinite() || !posB.IsFinite()) return false;
  // The scale comes from the colliders' transforms but the poses come from the arguments, so a
  // pose can be tried without moving anything. `sa` and `sb` own the shapes and are declared
  // before the objects that point at them, so they outlive those objects.
  BuiltShape sa = BuildShape(a, a.Shape(), a.transform().LossyScale());
  BuiltShape sb = BuildShape(b, b.Shape(), b.transform().LossyScale());
  if (!sa.shape || !sb.shape) return false;
  btCollisionObject oa, ob;
  oa.setCollisionShape(sa.shape.get());
  ob.setCollisionShape(sb.shape.get());
  oa.setWorldTransform(ToBt(posA, Quaternion::Normalize(rotA)) * sa.offset);
  ob.setWorldTransform(ToBt(posB, Quaternion::Normalize(rotB)) * sb.offset);
  // With `a` as the probe the normal points out of `b`, so moving `a` by `distance` along
  // `direction` undoes the deepest contact.
  DeepestCallback cb(&oa);
  world_->contactPairTest(&oa, &ob, cb);
  if (cb.depth >= 0) return false;
  direction = FromBt(cb.normal).Normalized();
  distance = -cb.depth;
  return direction != Vector3::Zero();
}

// ------------------------------------------------------------------------------------------ characters

namespace {

// What a character bumps into: solid colliders on layers it collides with, except itself.
struct CharacterFilter {
  const PhysicsWorldImpl* world;
  const ColliderRec* self;

  bool Object(const btCollisionObject* obj) const {
    if (obj == self->object.get()) return false;
    auto* info = static_cast<const ObjectInfo*>(obj->getUserPointer());
    if (!info || !info->enabled) return false;
    if (info->collider && info->collider->trigger) return false;
    // A body's object stands for several colliders, so its joined layer bits can only rule it out
    // as a whole; Part() then settles the collider actually met.
    return world->LayerBitsCollide(1u << self->layer, info->layerBits);
  }
  const ColliderRec* Part(const btCollisionObject* obj, int index) const {
    const ColliderRec* rec = world->Resolve(obj, index);
    if (!rec || rec == self || rec->trigger || !world->LayersCollide(self->layer, rec->layer)) return nullptr;
    return rec;
  }
};

struct CharacterSweep final : btCollisionWorld::ConvexResultCallback {
  CharacterFilter filter;
  // Unit direction of the move, compared with the normal of each surface. Moving by (1, 0, 0) over
  // a floor with normal (0, 1, 0) gives 0, so the floor does not stop the move; moving straight
  // down onto it gives -1, so it does.
  btVector3 dir;
  SweepResult result;
  CharacterSweep(CharacterFilter f, btVector3 d) : filter(f), dir(d) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Object(static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    if (!filter.Part(r.m_hitCollisionObject, ChildIndex(r.m_localShapeInfo))) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() < 1e-12f) return m_closestHitFraction;
    n.normalize();
    // Surfaces we move along or away from do not stop us (we may start touching them).
    if (n.dot(dir) > -1e-3f) return m_closestHitFraction;
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      result.hit = true;
      // A fraction of the whole move: 0.25 on a move of length 2 means that 0.5 of it is free.
      result.fraction = r.m_hitFraction;
      result.normal = FromBt(n);
      result.point = FromBt(r.m_hitPointLocal);
    }
    return m_closestHitFraction;
  }
};

}  // namespace

SweepResult PhysicsWorldImpl::SweepCapsule(const ColliderRec& self, float radius, float cylinderHeight,
                                           Vector3 from, Vector3 to) {
  btVector3 delta = ToBt(to - from);
  // A move shorter than about 1e-7 has no usable direction to normalise, so no sweep is made and a
  // default result is returned.
  if (delta.length2() < 1e-14f) return {};
  btCapsuleShape capsule(radius, cylinderHeight);
  CharacterSweep cb({this, &self}, delta.normalized());
  world_->convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), ToBt(from)),
                          btTransform(btQuaternion::getIdentity(), ToBt(to)), cb);
  return cb.result;
}

Vector3 PhysicsWorldImpl::Depenetrate(const ColliderRec& self, float radius, float cylinderHeight,
                                      Vector3 center) {
  btCapsuleShape capsule(radius, cylinderHeight);
  btCollisionObject probe;
  probe.setCollisionShape(&capsule);
  CharacterFilter filter{this, &self};
  // Each pass undoes only the deepest contact, which may leave another or bring one about. At 0.2
  // into the floor and 0.1 into a wall, the first pass lifts by 0.2, the second moves out by 0.1
  // and the third finds nothing. After four passes the centre is returned even if some overlap is
  // left.
  for (int i = 0; i < 4; ++i) {
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    DeepestCallback cb(&probe);
    cb.consider = [&](const btCollisionObject* obj) { return filter.Object(obj); };
    cb.accept = [&](const btCollisionObject* obj, int index) { return filter.Part(obj, index) != nullptr; };
    world_->contactTest(&probe, cb);
    // An overlap of less than 1e-4 counts as free, so passes are not spent on rounding errors.
    if (cb.depth > -1e-4f) break;
    center += FromBt(cb.normal) * -cb.depth;
  }
  return center;
}

void PhysicsWorldImpl::PlaceController(ColliderRec& rec) {
  if (!rec.object) return;
  btTransform pose = ShapeWorldPose(rec);
  rec.object->setWorldTransform(pose);
  rec.object->setInterpolationWorldTransform(pose);
  // The box in the broadphase does not follow the pose by itself; without this call, queries would
  // look for the controller at its old place until the boxes are next updated.
  world_->updateSingleAabb(rec.object.get());
  // Records the transform's present version as taken over, so that this move is not later mistaken
  // for a change written by code.
  rec.seenVersion = rec.transform->Version();
}

}  // namespace platform::detail

#pragma once
// Private to platform/physics (includes Bullet). Bullet's broadphase, keeping the solid objects (everything
// but triggers) also in a tree of their own, so that a ray that ignores triggers never walks through the
// large trigger volumes (an enemy's hearing range) that crowd the shared tree. The second tree follows the
// boxes lazily: a box that moves is only marked, and the marked ones are refitted when such a ray asks.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <vector>

namespace platform::detail {

struct ObjectInfo;

// A segment set up as Bullet's ray walk sets it up (unit direction's inverse and signs, length), asking
// whether it crosses a box before `reach`, a fraction of the segment that the caller shrinks as it finds
// hits. A hit lies inside its box, so a box entered past the nearest hit can only hold farther hits; the
// slack covers the rounding of the two distances.
struct RaySegment {
  btVector3 from, inverse;
  unsigned signs[3];
  btScalar length, slack;

  RaySegment(const btVector3& start, const btVector3& end) : from(start) {
    btVector3 direction = end - start;
    direction.normalize();
    inverse = btVector3(direction[0] == 0 ? BT_LARGE_FLOAT : 1 / direction[0],
                        direction[1] == 0 ? BT_LARGE_FLOAT : 1 / direction[1],
                        direction[2] == 0 ? BT_LARGE_FLOAT : 1 / direction[2]);
    for (int i = 0; i < 3; ++i) signs[i] = inverse[i] < 0;
    length = direction.dot(end - start);
    slack = btScalar(1e-4) * (length + 1);
  }
  bool Crosses(const btDbvtVolume& box, btScalar reach) const {
    const btVector3 bounds[2] = {box.Mins(), box.Maxs()};
    btScalar tmin = 1;
    return btRayAabb2(from, inverse, signs, bounds, tmin, 0, std::min(length, reach * length + slack));
  }
};

// Calls visit(leaf) for every leaf of a tree whose box the segment crosses before `reach`. The walk is
// Bullet's own ray walk, in the same order, so what it skips are only boxes that begin beyond the nearest hit
// so far: whatever lies in them would have been refused.
template <class Visit>
void RayWalk(const btDbvtNode* root, const btVector3& from, const btVector3& to, const btScalar& reach,
             btAlignedObjectArray<const btDbvtNode*>& stack, Visit&& visit) {
  if (!root) return;
  const RaySegment ray(from, to);
  stack.resize(0);
  stack.push_back(root);
  while (stack.size()) {
    const btDbvtNode* node = stack[stack.size() - 1];
    stack.pop_back();
    if (!ray.Crosses(node->volume, reach)) continue;
    if (node->isinternal()) {
      stack.push_back(node->childs[0]);
      stack.push_back(node->childs[1]);
    } else {
      visit(node);
    }
  }
}

class QueryBroadphase final : public btDbvtBroadphase {
 public:
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;

  // Calls visit(proxy) for every solid object whose box the segment crosses before `reach` (see RayWalk).
  template <class Visit>
  void RaySolids(const btVector3& from, const btVector3& to, const btScalar& reach, Visit&& visit) {
    Refit();
    RayWalk(solids_.m_root, from, to, reach, stack_,
            [&](const btDbvtNode* leaf) { visit(static_cast<btBroadphaseProxy*>(leaf->data)); });
  }

  // Calls visit(leaf) for every solid object whose box overlaps the box lo..hi.
  template <class Visit>
  void BoxSolids(const btVector3& lo, const btVector3& hi, Visit&& visit) {
    Refit();
    if (!solids_.m_root) return;
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    stack_.resize(0);
    stack_.push_back(solids_.m_root);
    while (stack_.size()) {
      const btDbvtNode* node = stack_[stack_.size() - 1];
      stack_.pop_back();
      if (!Intersect(node->volume, box)) continue;
      if (node->isinternal()) {
        stack_.push_back(node->childs[0]);
        stack_.push_back(node->childs[1]);
      } else {
        visit(node);
      }
    }
  }

 private:
  static ObjectInfo* InfoOf(const btBroadphaseProxy* proxy);
  void Refit();

  btDbvt solids_;
  std::vector<ObjectInfo*> moved_;
  btAlignedObjectArray<const btDbvtNode*> stack_;
};

}  // namespace platform::detail

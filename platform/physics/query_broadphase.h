#pragma once
// Private to platform/physics (includes Bullet). Bullet's broadphase, keeping the solid objects (everything
// but triggers) also in a tree of their own, so that a ray that ignores triggers never walks through the
// large trigger volumes (an enemy's hearing range) that crowd the shared tree. The second tree follows the
// boxes lazily: a box that moves is only marked, and the marked ones are refitted when such a ray asks.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace platform::detail {

struct ObjectInfo;

class QueryBroadphase final : public btDbvtBroadphase {
 public:
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;

  // Calls visit(proxy) for every solid object whose box the segment crosses.
  template <class Visit>
  void RaySolids(const btVector3& from, const btVector3& to, Visit&& visit) {
    Refit();
    if (!solids_.m_root) return;
    struct Policy final : btDbvt::ICollide {
      Visit* visit;
      void Process(const btDbvtNode* leaf) override { (*visit)(static_cast<btBroadphaseProxy*>(leaf->data)); }
    } policy;
    policy.visit = &visit;
    // The same ray set-up as Bullet's own ray test.
    btVector3 direction = to - from;
    direction.normalize();
    const btVector3 inverse(direction[0] == 0 ? BT_LARGE_FLOAT : 1 / direction[0],
                            direction[1] == 0 ? BT_LARGE_FLOAT : 1 / direction[1],
                            direction[2] == 0 ? BT_LARGE_FLOAT : 1 / direction[2]);
    unsigned signs[3] = {inverse[0] < 0, inverse[1] < 0, inverse[2] < 0};
    const btVector3 zero(0, 0, 0);
    solids_.rayTestInternal(solids_.m_root, from, to, inverse, signs, direction.dot(to - from), zero, zero,
                            stack_, policy);
  }

 private:
  static ObjectInfo* InfoOf(const btBroadphaseProxy* proxy);
  void Refit();

  btDbvt solids_;
  std::vector<ObjectInfo*> moved_;
  btAlignedObjectArray<const btDbvtNode*> stack_;
};

}  // namespace platform::detail

#include "platform/physics/query_broadphase.h"

#include "platform/physics/world_records.h"

namespace platform::detail {

ObjectInfo* QueryBroadphase::InfoOf(const btBroadphaseProxy* proxy) {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  return object ? static_cast<ObjectInfo*>(object->getUserPointer()) : nullptr;
}

btBroadphaseProxy* QueryBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int collisionFilterGroup,
                                                int collisionFilterMask, btDispatcher* dispatcher) {
  btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(
      aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher);
  // Whether an object is a trigger never changes while it is in the world: turning one rebuilds it.
  ObjectInfo* info = InfoOf(proxy);
  if (info && !info->trigger) {
    info->solidLeaf = solids_.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
    info->solidMoved = false;
  }
  return proxy;
}

void QueryBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  if (ObjectInfo* info = InfoOf(proxy); info && info->solidLeaf) {
    solids_.remove(info->solidLeaf);
    info->solidLeaf = nullptr;  // an entry still in moved_ is skipped
  }
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void QueryBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  if (ObjectInfo* info = InfoOf(proxy); info && info->solidLeaf && !info->solidMoved) {
    info->solidMoved = true;
    moved_.push_back(info);
  }
}

void QueryBroadphase::Refit() {
  // Records live as long as the world, so a pointer here never dangles; a leaf removed meanwhile is null.
  for (ObjectInfo* info : moved_) {
    if (!info->solidMoved) continue;
    info->solidMoved = false;
    if (btDbvtNode* leaf = info->solidLeaf) {
      const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
      btDbvtVolume box = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
      solids_.update(leaf, box);
    }
  }
  moved_.clear();
}

}  // namespace platform::detail

#pragma once
// Private to platform/physics (includes Bullet): conversions between our math types and Bullet's.
#include <btBulletDynamicsCommon.h>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace platform::detail {

inline btVector3 ToBt(Vector3 v) {
  return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
  return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(Quaternion q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
  return Quaternion(q.x(), q.y(), q.z(), q.w());
}
inline btTransform ToBt(Vector3 p, Quaternion q) {
  return btTransform(ToBt(q), ToBt(p));
}

}  // namespace platform::detail

#pragma once
// Our vectors and rotations to Bullet's and back. Both use the Hamilton product and rotate
// vectors the same way, so the numbers carry over unchanged.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/math.h"

namespace cd::engine {

inline btVector3 toBullet(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBullet(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform toBullet(Vector3 position, Quaternion rotation) {
  return btTransform(toBullet(rotation), toBullet(position));
}
inline Vector3 fromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion fromBullet(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

}  // namespace cd::engine

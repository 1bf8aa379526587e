#pragma once
// Conversions between engine math types and Bullet's. Private to engine/physics: only the
// back-end .cpp files of this folder include it.
#include "engine/math/Math.h"
#include "engine/physics/PhysicsTypes.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace engine::bt {

inline btVector3 to_bt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion to_bt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform to_bt(const Pose& p) {
    return btTransform(to_bt(p.rotation), to_bt(p.position));
}

inline Vec3 from_bt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline Quat from_bt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline Pose from_bt(const btTransform& t) {
    return Pose{from_bt(t.getOrigin()), from_bt(t.getRotation())};
}

} // namespace engine::bt

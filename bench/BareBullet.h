#pragma once
// What the benchmarks' floors share: bare Bullet set up as the game's physics world sets itself up,
// and conversions from our math types.
#include "engine/math/Math.h"
#include "engine/physics/PhysicsTypes.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace bare {

// Static and kinematic bodies never make pairs, as in the game's physics world.
struct FloorFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        return !(o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject());
    }
};

inline btVector3 Bt(const engine::Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion Bt(const engine::Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform Bt(const engine::Pose& p) {
    return btTransform(Bt(p.rotation), Bt(p.position));
}

/// Pairs of colliders in contact after the last step, counted as the game's physics world counts them.
inline int TouchingPairs(btDispatcher& d) {
    int n = 0;
    for (int i = 0; i < d.getNumManifolds(); ++i)
        n += d.getManifoldByIndexInternal(i)->getNumContacts() > 0;
    return n;
}

/// Drag as the game applies it (a factor 1 / (1 + drag dt) per step), as Bullet's damping.
inline float Damping(float drag, float step) {
    return drag <= 0.f ? 0.f : 1.f - std::pow(1.f + drag * step, -1.f / step);
}

} // namespace bare

// Ray, sphere-sweep and overlap queries of PhysicsWorld over Bullet's collision world.
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace engine {

using bt::from_bt;
using bt::to_bt;

namespace {

constexpr float kMaxQueryDistance = 1e4f; // casts are clipped to 10 km

// Broadphase test: does the object carry any collider on a queried layer?
bool GroupMatches(const btBroadphaseProxy* proxy, LayerMask mask) {
    return (uint32_t(proxy->m_collisionFilterGroup) & mask) != 0;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl& w;
    LayerMask mask;
    bool triggers;
    PhysicsShape* best = nullptr;
    btVector3 normal{0, 0, 0};

    RayCallback(const PhysicsWorld::Impl& w_, LayerMask m, bool t) : w(w_), mask(m), triggers(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return GroupMatches(proxy, mask); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        PhysicsShape* s = w.Resolve(r.m_collisionObject, index);
        if (!PhysicsWorld::Impl::Accept(s, mask, triggers)) return m_closestHitFraction;
        bool better = r.m_hitFraction < m_closestHitFraction ||
                      (best && r.m_hitFraction == m_closestHitFraction && s->id < best->id);
        if (!best || better) {
            best = s;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            normal = normalInWorldSpace
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        }
        return m_closestHitFraction;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld::Impl& w;
    LayerMask mask;
    bool triggers;
    std::vector<ShapeHit> hits; // nearest per shape, fraction in distance until scaled
    const std::vector<PhysicsShape*>& skip;

    SweepCallback(const PhysicsWorld::Impl& w_, LayerMask m, bool t, const std::vector<PhysicsShape*>& s)
        : w(w_), mask(m), triggers(t), skip(s) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return GroupMatches(proxy, mask); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        PhysicsShape* s = w.Resolve(r.m_hitCollisionObject, index);
        if (!PhysicsWorld::Impl::Accept(s, mask, triggers)) return m_closestHitFraction;
        if (std::binary_search(skip.begin(), skip.end(), s, [](auto* a, auto* b) { return a->id < b->id; }))
            return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        auto it = std::find_if(hits.begin(), hits.end(), [&](const ShapeHit& h) { return h.shape == s; });
        if (it == hits.end())
            hits.push_back({s, from_bt(r.m_hitPointLocal), from_bt(n), r.m_hitFraction});
        else if (r.m_hitFraction < it->distance)
            *it = {s, from_bt(r.m_hitPointLocal), from_bt(n), r.m_hitFraction};
        return m_closestHitFraction; // keep every hit
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl& w;
    const btCollisionObject* query;
    LayerMask mask;
    bool triggers;
    std::vector<PhysicsShape*> found;

    OverlapCallback(const PhysicsWorld::Impl& w_, const btCollisionObject* q, LayerMask m, bool t)
        : w(w_), query(q), mask(m), triggers(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return GroupMatches(proxy, mask); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 1e-4f) return 0;
        bool otherIs1 = w0->getCollisionObject() == query;
        const btCollisionObject* other = otherIs1 ? w1->getCollisionObject() : w0->getCollisionObject();
        PhysicsShape* s = w.Resolve(other, otherIs1 ? i1 : i0);
        if (PhysicsWorld::Impl::Accept(s, mask, triggers) &&
            std::find(found.begin(), found.end(), s) == found.end())
            found.push_back(s);
        return 0;
    }
};

bool ById(const PhysicsShape* a, const PhysicsShape* b) {
    return a->id < b->id;
}

} // namespace

std::vector<PhysicsShape*> PhysicsWorld::Impl::Overlap(btConvexShape& shape, const btTransform& pose,
                                                       LayerMask mask, bool hitTriggers) {
    Flush();
    FreshenAabbs();
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(pose);
    OverlapCallback cb(*this, &query, mask, hitTriggers);
    world.contactTest(&query, cb);
    std::sort(cb.found.begin(), cb.found.end(), ById);
    return std::move(cb.found);
}

std::optional<ShapeHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                              LayerMask mask, bool hitTriggers) {
    float len = glm::length(direction);
    if (!(len > 1e-6f) || !(maxDistance > 0.f) || mask == 0) return std::nullopt;
    impl_->Flush();
    impl_->FreshenAabbs();
    float dist = std::min(maxDistance, kMaxQueryDistance);
    Vec3 dir = direction / len;
    btVector3 from = to_bt(origin), to = to_bt(origin + dir * dist);
    RayCallback cb(*impl_, mask, hitTriggers);
    impl_->world.rayTest(from, to, cb);
    if (!cb.best) return std::nullopt;
    float f = cb.m_closestHitFraction;
    return ShapeHit{cb.best, origin + dir * (dist * f), glm::normalize(from_bt(cb.normal)), dist * f};
}

std::vector<ShapeHit> PhysicsWorld::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                  float maxDistance, LayerMask mask, bool hitTriggers) {
    std::vector<ShapeHit> out;
    float len = glm::length(direction);
    if (!(len > 1e-6f) || !(radius > 0.f) || !(maxDistance >= 0.f) || mask == 0) return out;
    Vec3 dir = direction / len;
    float dist = std::min(maxDistance, kMaxQueryDistance);
    btSphereShape sphere(radius);
    std::vector<PhysicsShape*> initial =
        impl_->Overlap(sphere, btTransform(btQuaternion::getIdentity(), to_bt(origin)), mask, hitTriggers);
    for (auto* s : initial)
        out.push_back({s, Vec3(0.f), -dir, 0.f});
    if (dist > 0.f) {
        SweepCallback cb(*impl_, mask, hitTriggers, initial);
        impl_->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), to_bt(origin)),
                                     btTransform(btQuaternion::getIdentity(), to_bt(origin + dir * dist)),
                                     cb);
        std::vector<ShapeHit> swept = std::move(cb.hits);
        for (auto& h : swept)
            h.distance *= dist;
        std::sort(swept.begin(), swept.end(), [](const ShapeHit& a, const ShapeHit& b) {
            return a.distance != b.distance ? a.distance < b.distance : a.shape->id < b.shape->id;
        });
        out.insert(out.end(), swept.begin(), swept.end());
    }
    return out;
}

std::vector<PhysicsShape*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                       bool hitTriggers) {
    if (!(radius > 0.f) || mask == 0) return {};
    btSphereShape sphere(radius);
    return impl_->Overlap(sphere, btTransform(btQuaternion::getIdentity(), to_bt(center)), mask, hitTriggers);
}

std::vector<PhysicsShape*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                                    const Quat& rotation, LayerMask mask, bool hitTriggers) {
    Vec3 h = glm::abs(halfExtents);
    if (!(h.x > 0.f && h.y > 0.f && h.z > 0.f) || mask == 0) return {};
    btBoxShape box(to_bt(h));
    float minHalf = std::min({h.x, h.y, h.z});
    if (minHalf < 0.04f) box.setMargin(minHalf * 0.5f);
    return impl_->Overlap(box, btTransform(to_bt(glm::normalize(rotation)), to_bt(center)), mask,
                          hitTriggers);
}

} // namespace engine

/*
 * Holds the physics settings of the current World and answers scene queries in terms of colliders.
 * A query calls SyncForQuery() before it asks the back-end world, then maps the shapes found back
 * to their colliders. The queries that return a list wrap their NonAlloc forms, which gather
 * back-end results in per-thread scratch lists and then fill the caller's list. Gravity and layer
 * matrix changes raise a version number, by which a reader can tell that its copy is out of date.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>

namespace engine {

namespace {

struct Settings {
    Vec3 gravity{0.f, -9.81f, 0.f};
    std::array<LayerMask, LayerCount> matrix;
    uint64_t version = 1;
    // The array's masks have no initial value of their own, so every row is filled here. Bit b of
    // matrix[a] being set means that layers a and b collide.
    Settings() { matrix.fill(AllLayers); }
};

// The settings belong to the World: every World starts with the defaults. Without a World (tools,
// set-up code) one set of settings stands in.
struct PhysicsSettings : WorldModule {
    Settings settings;
    bool queriesHitTriggers = true;
};

PhysicsSettings& Current() {
    if (World* w = World::currentOrNull()) return w->module<PhysicsSettings>();
    // Static, so values set without a World last from one call to the next.
    static PhysicsSettings standalone;
    return standalone;
}

Settings& S() {
    return Current().settings;
}

RaycastHit ToHit(PhysicsSystem& sys, const ShapeHit& h) {
    RaycastHit r;
    r.collider = sys.ColliderOf(h.shape);
    // A hit without a collider gets a null body too, and RaycastHit::transform() then returns
    // null.
    r.rigidbody = r.collider ? r.collider->attachedRigidbody() : nullptr;
    r.point = h.point;
    r.normal = h.normal;
    r.distance = h.distance;
    return r;
}

// Room for n results in a caller's list, grown with slack (not to the exact count) so that a list
// kept for a probe made every frame soon stops growing.
template <class T>
void ReserveResults(std::vector<T>& out, size_t n) {
    // With capacity 40 and n = 41 this reserves max(41, 80, 32) = 80; an empty list that needs 3
    // gets 32.
    if (out.capacity() < n) out.reserve(std::max({n, 2 * out.capacity(), size_t{32}}));
}

void ToColliders(PhysicsSystem& sys, const std::vector<PhysicsShape*>& shapes, std::vector<Collider*>& out) {
    out.clear();
    ReserveResults(out, shapes.size());
    // Shapes without a collider are dropped, so `out` can end up shorter than `shapes`; the order
    // is kept.
    for (auto* s : shapes)
        if (Collider* c = sys.ColliderOf(s)) out.push_back(c);
}

// A filter of a query's shapes by their colliders (held without allocating).
auto KeptShapes(const PhysicsSystem& sys, FunctionRef<bool(const Collider&)> keep) {
    // The filter holds `sys` by reference and is meant to live only as long as the query that made
    // it.
    return [&sys, keep](const PhysicsShape* s) {
        const Collider* c = sys.ColliderOf(s);
        // A shape without a collider is turned down before `keep` is called, since `keep` takes a
        // reference.
        return c && keep(*c);
    };
}

// Engine-side results of the queries, reused by every call (queries never nest).
struct QueryScratch {
    QueryScratch() {
        hits.reserve(64);
        shapes.reserve(64);
    }
    std::vector<ShapeHit> hits;
    std::vector<PhysicsShape*> shapes;
};

QueryScratch& Scratch() {
    // Threads do not share these lists, but a query started inside another on the same thread
    // would overwrite results still in use.
    thread_local QueryScratch scratch;
    return scratch;
}

} // namespace

bool Physics::queriesHitTriggers() {
    return Current().queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    // No version bump is needed: the flag is read again and handed over with each query.
    Current().queriesHitTriggers = hit;
}

Transform* RaycastHit::transform() const {
    if (rigidbody) return &rigidbody->transform();
    return collider ? &collider->transform() : nullptr;
}

Transform* Collision::transform() const {
    return gameObject ? &gameObject->transform() : nullptr;
}

Vec3 Physics::gravity() {
    return S().gravity;
}

void Physics::SetGravity(const Vec3& g) {
    S().gravity = g;
    ++S().version;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // A layer out of range leaves the matrix and the version untouched; using it as an index or
    // shift count would be undefined.
    if (layer1 < 0 || layer1 >= LayerCount || layer2 < 0 || layer2 >= LayerCount) return;
    auto& m = S().matrix;
    // Both rows change together so that the matrix stays symmetric: ignoring layers 1 and 3 clears
    // bit 3 of row 1 and bit 1 of row 3.
    if (ignore) {
        m[layer1] &= ~(1u << layer2);
        m[layer2] &= ~(1u << layer1);
    } else {
        m[layer1] |= 1u << layer2;
        m[layer2] |= 1u << layer1;
    }
    ++S().version;
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (layer1 < 0 || layer1 >= LayerCount || layer2 < 0 || layer2 >= LayerCount) return false;
    return (S().matrix[layer1] & (1u << layer2)) == 0;
}

const std::array<LayerMask, LayerCount>& Physics::collisionMatrix() {
    // The reference points into the current settings, so it shows later changes and must not be
    // kept beyond their World.
    return S().matrix;
}

void Physics::ResetSettings() {
    // Fresh Settings start at version 1, a number that a reader may have seen already. Counting on
    // from the old value keeps the reset noticeable: 7 becomes 8, not 1.
    uint64_t v = S().version;
    S() = Settings();
    S().version = v + 1;
    // This flag lies outside Settings, so the assignment above does not reset it.
    Current().queriesHitTriggers = true;
}

uint64_t Physics::settingsVersion() {
    return S().version;
}

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           LayerMask layerMask) {
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.SyncForQuery();
    auto hit = sys.world().Raycast(origin, direction, maxDistance, layerMask, queriesHitTriggers());
    if (!hit) return std::nullopt;
    return ToHit(sys, *hit);
}

Collider* Physics::RaycastCollider(const Vec3& origin, const Vec3& direction, float maxDistance,
                                   LayerMask layerMask) {
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.SyncForQuery();
    PhysicsShape* s =
        sys.world().RaycastShape(origin, direction, maxDistance, layerMask, queriesHitTriggers());
    return s ? sys.ColliderOf(s) : nullptr;
}

void Physics::RaycastColliders(std::span<const Vec3> origins, const Vec3& direction, float maxDistance,
                               std::span<Collider*> out, LayerMask layerMask) {
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.SyncForQuery(); // the rays change nothing that a push would carry: once for all
    const bool triggers = queriesHitTriggers();
    // `out` sets the number of results: with 3 origins and 5 slots the last two become null, and
    // origins beyond its size are not cast.
    for (size_t i = 0; i < out.size(); ++i) {
        PhysicsShape* s = i < origins.size() ? sys.world().RaycastShape(origins[i], direction, maxDistance,
                                                                        layerMask, triggers)
                                             : nullptr;
        out[i] = s ? sys.ColliderOf(s) : nullptr;
    }
}

std::optional<RaycastHit> Physics::RaycastIf(const Vec3& origin, const Vec3& direction, float maxDistance,
                                             LayerMask layerMask, FunctionRef<bool(const Collider&)> keep) {
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.SyncForQuery();
    // A nearest hit that `keep` turns down ends the query with nothing; the ray does not go on to
    // a kept collider behind it.
    const auto kept = KeptShapes(sys, keep);
    auto hit = sys.world().RaycastIf(origin, direction, maxDistance, layerMask, queriesHitTriggers(), kept);
    if (!hit) return std::nullopt;
    return ToHit(sys, *hit);
}

std::optional<RaycastHit> Physics::SphereCastFirst(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, LayerMask layerMask,
                                                   FunctionRef<bool(const Collider&)> keep) {
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.SyncForQuery();
    // Unlike in RaycastIf, colliders that `keep` turns down are passed over, so a kept one further
    // along the sweep can still be returned.
    const auto kept = KeptShapes(sys, keep);
    auto hit = sys.world().SphereCastFirst(origin, radius, direction, maxDistance, layerMask,
                                           queriesHitTriggers(), kept);
    if (!hit) return std::nullopt;
    return ToHit(sys, *hit);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                               float maxDistance, LayerMask layerMask) {
    std::vector<RaycastHit> out;
    SphereCastNonAlloc(origin, radius, direction, out, maxDistance, layerMask);
    return out;
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask layerMask) {
    std::vector<Collider*> out;
    OverlapSphereNonAlloc(center, radius, out, layerMask);
    return out;
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                           const Quat& orientation, LayerMask layerMask) {
    std::vector<Collider*> out;
    OverlapBoxNonAlloc(center, halfExtents, out, orientation, layerMask);
    return out;
}

int Physics::SphereCastNonAlloc(const Vec3& origin, float radius, const Vec3& direction,
                                std::vector<RaycastHit>& results, float maxDistance, LayerMask layerMask) {
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.SyncForQuery();
    std::vector<ShapeHit>& hits = Scratch().hits;
    sys.world().SphereCastAll(origin, radius, direction, maxDistance, layerMask, queriesHitTriggers(), hits);
    // Clearing keeps the capacity, so a reused list allocates only when a query finds more than it
    // has room for.
    results.clear();
    ReserveResults(results, hits.size());
    // A hit whose shape has no collider stays in the list with a null collider, whereas
    // ToColliders drops such shapes.
    for (const auto& h : hits)
        results.push_back(ToHit(sys, h));
    return static_cast<int>(results.size());
}

int Physics::OverlapSphereNonAlloc(const Vec3& center, float radius, std::vector<Collider*>& results,
                                   LayerMask layerMask) {
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.SyncForQuery();
    std::vector<PhysicsShape*>& shapes = Scratch().shapes;
    sys.world().OverlapSphere(center, radius, layerMask, queriesHitTriggers(), shapes);
    ToColliders(sys, shapes, results);
    // Counted after ToColliders, so shapes dropped there are not included.
    return static_cast<int>(results.size());
}

int Physics::OverlapBoxNonAlloc(const Vec3& center, const Vec3& halfExtents, std::vector<Collider*>& results,
                                const Quat& orientation, LayerMask layerMask) {
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.SyncForQuery();
    // The box query shares this list with OverlapSphereNonAlloc; its contents matter only until
    // ToColliders has copied them out.
    std::vector<PhysicsShape*>& shapes = Scratch().shapes;
    sys.world().OverlapBox(center, halfExtents, orientation, layerMask, queriesHitTriggers(), shapes);
    ToColliders(sys, shapes, results);
    return static_cast<int>(results.size());
}

} // namespace engine

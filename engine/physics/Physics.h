#pragma once
// Project-wide physics settings and the scene queries, over the current World's physics.
//
// Hit order, which game code may rely on:
//  - Raycast: the nearest hit; equal distances go to the collider created first.
//  - SphereCastAll: colliders that overlap the sphere at the origin first (distance 0, point
//    (0, 0, 0), normal = -direction), then the others by distance, ties by creation order.
//  - OverlapSphere, OverlapBox: each collider once, in creation order.
// Whether trigger colliders are seen follows Physics::queriesHitTriggers(), for every query.
#include "engine/core/FunctionRef.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsTypes.h"

#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace engine {

class Collider;
class RigidBody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr; ///< the collider's body, null for a static collider
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;

    Transform* transform() const; ///< the body's transform, else the collider's
};

/// Layers that the casts see unless told otherwise: all but layer 2 ("Ignore Raycast").
inline constexpr LayerMask DefaultRaycastLayers = ~(1u << 2);

class Physics {
public:
    /// Whether queries see trigger colliders (default true). Like every setting here it belongs to
    /// the current World: a new World starts with the defaults.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    static Vec3 gravity();
    static void SetGravity(const Vec3& g);

    /// The layer collision matrix (default: every layer collides with every layer).
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static const std::array<LayerMask, LayerCount>& collisionMatrix();
    /// Restores the defaults of every setting above (tests and scene tools).
    static void ResetSettings();

    static std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                             float maxDistance = std::numeric_limits<float>::infinity(),
                                             LayerMask layerMask = DefaultRaycastLayers);
    /// The collider of Raycast's nearest hit, or null: for probes that ask only what lies there.
    static Collider* RaycastCollider(const Vec3& origin, const Vec3& direction, float maxDistance,
                                     LayerMask layerMask = DefaultRaycastLayers);
    /// RaycastCollider from each of `origins` (same direction and length) into `out`, one per
    /// origin: for a fan of probes made together, the world brought up to date once.
    static void RaycastColliders(std::span<const Vec3> origins, const Vec3& direction, float maxDistance,
                                 std::span<Collider*> out, LayerMask layerMask = DefaultRaycastLayers);
    /// Raycast's nearest hit if `keep` holds for its collider, else nothing: for probes that only ask
    /// whether the nearest collider is of some kind. When no collider the ray could reach is kept,
    /// no collider is tested at all. `keep` is called during the query and must not query itself.
    static std::optional<RaycastHit> RaycastIf(const Vec3& origin, const Vec3& direction, float maxDistance,
                                               LayerMask layerMask, FunctionRef<bool(const Collider&)> keep);
    static std::vector<RaycastHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                 float maxDistance = std::numeric_limits<float>::infinity(),
                                                 LayerMask layerMask = DefaultRaycastLayers);
    /// The first hit of SphereCastAll's list whose collider `keep` keeps, or nothing: for probes
    /// that act on the first collider of some kind. Colliders that are not kept cost no narrow-phase
    /// test. `keep` is called during the query and must not query itself.
    static std::optional<RaycastHit> SphereCastFirst(const Vec3& origin, float radius, const Vec3& direction,
                                                     float maxDistance, LayerMask layerMask,
                                                     FunctionRef<bool(const Collider&)> keep);
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                                LayerMask layerMask = AllLayers);
    static std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                             const Quat& orientation = Quat(1, 0, 0, 0),
                                             LayerMask layerMask = AllLayers);

    /// SphereCastAll, OverlapSphere and OverlapBox into a caller's list (cleared first, same order),
    /// for probes made every frame: a list kept by the caller makes no heap allocation per call.
    /// Return the number of results.
    static int SphereCastNonAlloc(const Vec3& origin, float radius, const Vec3& direction,
                                  std::vector<RaycastHit>& results,
                                  float maxDistance = std::numeric_limits<float>::infinity(),
                                  LayerMask layerMask = DefaultRaycastLayers);
    static int OverlapSphereNonAlloc(const Vec3& center, float radius, std::vector<Collider*>& results,
                                     LayerMask layerMask = AllLayers);
    static int OverlapBoxNonAlloc(const Vec3& center, const Vec3& halfExtents,
                                  std::vector<Collider*>& results, const Quat& orientation = Quat(1, 0, 0, 0),
                                  LayerMask layerMask = AllLayers);

    /// Project settings version, bumped by every change (the physics system re-reads them).
    static uint64_t settingsVersion();
};

} // namespace engine

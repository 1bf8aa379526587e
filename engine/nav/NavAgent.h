#pragma once
// Walks its object over the navmesh: give it a destination and it finds a path, steers around other
// agents, moves the object's transform (a kinematic body on the object follows it) and turns the
// object towards where it is going. A disabled agent leaves the navmesh and moves nothing.
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/math/Math.h"
#include "engine/nav/NavRuntime.h"

namespace engine {

class NavAgent : public Component {
    ENGINE_COMPONENT(NavAgent)
public:
    float speed = 3.5f;           ///< maximum speed, m/s
    float angularSpeed = 120.f;   ///< turning speed, degrees per second
    float acceleration = 8.f;     ///< m/s^2
    float stoppingDistance = 0.f; ///< stops this close to the destination
    float radius = 0.5f;
    float height = 2.f;
    float baseOffset = 0.f;     ///< height of the object's origin above the navmesh surface
    bool updatePosition = true; ///< moves the transform
    bool updateRotation = true; ///< turns the transform towards its velocity
    NavAvoidance obstacleAvoidance = NavAvoidance::High;

    template <class V>
    void Fields(V& v) {
        v("speed", speed);
        v("angularSpeed", angularSpeed);
        v("acceleration", acceleration);
        v("stoppingDistance", stoppingDistance);
        v("radius", radius);
        v("height", height);
        v("baseOffset", baseOffset);
        v("updatePosition", updatePosition);
        v("updateRotation", updateRotation);
        v("obstacleAvoidance", obstacleAvoidance);
    }

    /// Walks to the navmesh point nearest `target`. False, and no change of course, when the agent is
    /// not on the navmesh or no navmesh lies near the target. Asking again for the same destination
    /// keeps the current path.
    bool SetDestination(const Vec3& target);
    /// The last destination given.
    Vec3 destination() const { return destination_; }
    /// Forgets the path; the agent brakes to a halt.
    void ResetPath();
    /// Puts the agent at the navmesh point nearest `position` (and the object there); false when no
    /// navmesh is near it.
    bool Warp(const Vec3& position);

    /// Enabled and placed on the navmesh.
    bool isOnNavMesh() const;
    /// The crowd slot held right now, -1 for none. Unlike isOnNavMesh it never joins the navmesh:
    /// tools read it to see which agents the crowd holds.
    int crowdSlot() const { return slot; }
    /// Following a destination (not braking within the stopping distance, not reset).
    bool following() const { return moving && !halted; }
    bool hasPath() const;
    bool pathPending() const;
    NavPathState pathStatus() const;
    /// Distance along the path to its end; 0 without a path.
    float remainingDistance() const;
    Vec3 velocity() const;
    Vec3 desiredVelocity() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavModule;
    /// Joins the current navmesh when not on it yet (or when it was rebuilt). Returns the crowd slot.
    int Sync() const;
    void Leave();
    NavAgentParams Params() const;
    void BeforeStep(NavRuntime& nav);
    void AfterStep(NavRuntime& nav, float dt);

    Vec3 destination_{0.f};
    // Crowd state, refreshed lazily (queries are const for callers, hence mutable).
    mutable int slot = -1;
    mutable unsigned joinedGeneration = 0;
    mutable bool joinTried = false;
    bool registered = false;
    mutable bool moving = false; ///< a destination is being followed
    mutable bool halted = false; ///< within stopping distance: braking, the path kept
    Vec3 requested{0.f};         ///< the last target sent to the crowd
    mutable Vec3 written{0.f};   ///< where this agent last put the object
    mutable NavAgentParams sent;
};

} // namespace engine

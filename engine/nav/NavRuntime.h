#pragma once
// One built navmesh with its query object and its crowd of agents. NavMesh holds the active one;
// NavAgent components drive their crowd slots through it. Game code uses NavMesh and NavAgent.
#include "engine/math/Math.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshSettings.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

/// How hard a crowd agent works at steering around other agents.
enum class NavAvoidance { None, Low, Medium, Good, High };

struct NavAgentParams {
    float radius = 0.5f;
    float height = 2.f;
    float speed = 3.5f;       ///< maximum speed, m/s
    float acceleration = 8.f; ///< m/s^2
    NavAvoidance avoidance = NavAvoidance::High;
};

enum class NavPathState { None, Pending, Complete, Partial, Failed };

struct NavAgentState {
    Vec3 position{0.f};
    Vec3 velocity{0.f};
    Vec3 desiredVelocity{0.f};
    NavPathState path = NavPathState::None;
    Vec3 pathEnd{0.f};           ///< the point the path leads to (the target, or the nearest reachable point)
    float remainingDistance = 0; ///< along the visible path corners to pathEnd
};

class NavRuntime {
public:
    /// Builds a navmesh from `geometry`. Returns null and explains why in `error` when nothing walkable
    /// is left or a build step fails.
    static std::unique_ptr<NavRuntime> Create(const NavGeometry& geometry, const NavMeshSettings& settings,
                                              std::string& error);
    ~NavRuntime();
    NavRuntime(const NavRuntime&) = delete;
    NavRuntime& operator=(const NavRuntime&) = delete;

    const NavMeshSettings& Settings() const;
    int PolygonCount() const;

    /// Nearest point on the mesh within `maxDistance` of `point` (3D distance) whose area is in `areaMask`.
    std::optional<Vec3> Sample(const Vec3& point, float maxDistance, int areaMask) const;
    /// Nearest point on the mesh inside the box of the given half extents around `point`.
    std::optional<Vec3> Nearest(const Vec3& point, const Vec3& halfExtents) const;

    /// Adds an agent on the mesh near `position`; -1 when no mesh is close enough or the crowd is full.
    int AddAgent(const Vec3& position, const NavAgentParams& params);
    void RemoveAgent(int agent);
    void SetAgentParams(int agent, const NavAgentParams& params);
    /// Asks the agent to walk to the mesh point nearest `target`; false when no mesh is near it.
    bool RequestMove(int agent, const Vec3& target);
    /// Stops the agent at once and forgets its path.
    void Stop(int agent);
    /// Forgets the path; the agent brakes to a halt at its acceleration.
    void Halt(int agent);
    NavAgentState AgentState(int agent) const;

    /// Advances every agent by `dt` seconds.
    void Update(float dt);

private:
    NavRuntime();
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace engine

#pragma once
// The scene's navmesh, reached statically as game code expects: built from the walkable static
// geometry when a scene loads, sampled by SamplePosition, and stepping the agents once per frame.
#include "engine/math/Math.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshSettings.h"

#include <optional>
#include <string>

namespace engine {

class NavRuntime;

class NavMesh {
public:
    static constexpr int AllAreas = -1;

    /// Builds a navmesh from `geometry` and makes it the active one, replacing the previous one (agents
    /// join the new one at their positions). On failure no navmesh is active, the reason goes to the log
    /// and, when given, to `error`.
    static bool Build(const NavGeometry& geometry, const NavMeshSettings& settings = {},
                      std::string* error = nullptr);
    /// Drops the active navmesh; agents are then off the mesh.
    static void Clear();
    static bool IsBuilt();
    /// Counts builds and clears, so that agents notice a replaced navmesh.
    static unsigned Generation();

    /// Nearest point on the navmesh within `maxDistance` of `point` on one of the areas in `areaMask`
    /// (bit i = area i; areas 0..15). Empty when there is none or no navmesh.
    static std::optional<Vec3> SamplePosition(const Vec3& point, float maxDistance, int areaMask = AllAreas);

    /// Moves every agent by `dt` seconds of game time. Called once per frame by the frame loop.
    static void Update(float dt);

    /// The active navmesh, or null. For the agents and tools; game code uses the functions above.
    static NavRuntime* Runtime();
};

} // namespace engine

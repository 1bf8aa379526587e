#pragma once
// The navigation state of one World: its navmesh (with query and crowd) and the agents on it.
// Steps the agents once per frame, after Update, from the World's post-update hook.
#include "engine/core/World.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshSettings.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class NavAgent;
class NavRuntime;

class NavModule : public WorldModule {
public:
    NavModule();
    ~NavModule() override;

    /// The current World's module, or a stand-alone one when no World exists (tools, benchmarks).
    static NavModule& Current();

    bool Build(const NavGeometry& geometry, const NavMeshSettings& settings, std::string* error);
    void Clear();
    /// The navmesh, rebuilt first from the scene's surfaces when they changed; null when none.
    NavRuntime* Runtime();
    /// The navmesh as it is, without rebuilding (for agents leaving it).
    NavRuntime* Built() { return runtime.get(); }
    unsigned Generation() const { return generation; }
    /// A surface appeared or went away: rebuild from the surfaces before the next navigation query.
    void MarkSurfacesDirty() { surfacesDirty = true; }

    void AddAgent(NavAgent& agent);
    void RemoveAgent(NavAgent& agent);
    /// Moves every agent by `dt` seconds and writes their poses to their objects.
    void Step(float dt);

private:
    void BuildFromSurfaces();

    std::unique_ptr<NavRuntime> runtime;
    unsigned generation = 0;
    bool surfacesDirty = false;
    std::vector<NavAgent*> agents;   // in the order they were enabled
    std::vector<NavAgent*> stepping; // Step's copy of agents
    World* world = nullptr;
    World::HookId hook = 0;
};

} // namespace engine

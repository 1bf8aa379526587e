/*
 * Owns the active navmesh and decides when it is replaced. Build and Clear act at once, while
 * surface changes only set a flag that Runtime acts on before it hands the navmesh out. Step runs
 * from the post-update hook: the agents prepare, the crowd advances, then the agents take over the
 * result.
 */
#include "engine/nav/NavModule.h"

#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavRuntime.h"

#include <algorithm>

namespace engine {

namespace {
// Navigation steps right after Update, ahead of other post-update work (animators), so that a
// destination set in Update moves the agent in the same frame.
constexpr int kHookOrder = -100;
} // namespace

NavModule::NavModule() : world(World::currentOrNull()) {
    if (world)
        hook = world->AddHook(HookPhase::PostUpdate, kHookOrder, [this] { Step(world->time().deltaTime); });
}

NavModule::~NavModule() {
    // The stored pointer is only used while it still equals the current World.
    if (world && World::currentOrNull() == world) world->RemoveHook(hook);
}

NavModule& NavModule::Current() {
    if (World* w = World::currentOrNull()) return w->module<NavModule>();
    static NavModule standalone;
    return standalone;
}

bool NavModule::Build(const NavGeometry& geometry, const NavMeshSettings& settings, std::string* error) {
    std::string why;
    runtime = NavRuntime::Create(geometry, settings, why);
    // Counted on failure too, since the previous navmesh is gone either way.
    ++generation;
    // An explicit build cancels a pending rebuild, which would otherwise replace it at the next
    // Runtime call.
    surfacesDirty = false;
    if (error) *error = why;
    if (!runtime) Log::Error("NavMesh: build failed: " + why);
    return runtime != nullptr;
}

void NavModule::Clear() {
    runtime.reset();
    ++generation;
    surfacesDirty = false;
}

NavRuntime* NavModule::Runtime() {
    if (surfacesDirty) BuildFromSurfaces();
    return runtime.get();
}

void NavModule::BuildFromSurfaces() {
    // Reset before building, so that a failed build is not repeated on every query but waits for
    // the next surface change.
    surfacesDirty = false;
    const std::vector<NavMeshSurface*> surfaces =
        world ? world->FindObjectsOfType<NavMeshSurface>() : std::vector<NavMeshSurface*>{};
    if (surfaces.empty()) {
        Clear();
        return;
    }
    NavGeometry geometry;
    for (const NavMeshSurface* s : surfaces)
        s->Collect(geometry);
    std::string error;
    runtime = NavRuntime::Create(geometry, surfaces.front()->settings, error);
    ++generation;
    if (!runtime)
        Log::Error("NavMesh: no navmesh from the surfaces (first on \"" + surfaces.front()->object().name +
                   "\"): " + error);
}

void NavModule::AddAgent(NavAgent& agent) {
    if (std::find(agents.begin(), agents.end(), &agent) == agents.end()) agents.push_back(&agent);
}

void NavModule::RemoveAgent(NavAgent& agent) {
    std::erase(agents, &agent);
}

void NavModule::Step(float dt) {
    if (!(dt > 0)) return; // paused
    NavRuntime* nav = Runtime();
    if (!nav) return;
    // A copy, as agents may join or leave while stepping; its storage is kept between frames.
    stepping.assign(agents.begin(), agents.end());
    for (NavAgent* a : stepping)
        if (a->Sync() >= 0) a->BeforeStep(*nav);
    nav->Update(dt);
    // A slot index means something only in the crowd it came from, hence the generation check.
    for (NavAgent* a : stepping)
        if (a->slot >= 0 && a->joinedGeneration == generation) a->AfterStep(*nav, dt);
}

} // namespace engine

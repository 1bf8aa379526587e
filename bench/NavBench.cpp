// Navmesh build time for an arena and crowd update cost by agent count.
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavRuntime.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

using namespace engine;

namespace {

// A 20 x 20 m arena: the floor, four pillars, two low walls and a raised block with a step.
NavGeometry Arena() {
    NavGeometry g;
    // Each box is a centre and full size, so a 0.5 m thick floor centred at y -0.25 has its top at
    // y 0, the height used for spawns and targets below.
    g.AddBox({0, -0.25f, 0}, {20, 0.5f, 20});
    for (float x : {-5.f, 5.f})
        for (float z : {-5.f, 5.f})
            g.AddBox({x, 1, z}, {1, 2, 1});
    g.AddBox({0, 0.5f, 7}, {8, 1, 0.4f});
    g.AddBox({0, 0.5f, -7}, {8, 1, 0.4f});
    // Centred at half its 0.3 m height, the block rests on the floor and spans x from -9.5 to
    // -6.5, inside the area that random points are drawn from.
    g.AddBox({-8, 0.15f, 0}, {3, 0.3f, 3});
    return g;
}

struct Lcg {
    std::uint32_t s;
    float Next(float lo, float hi) {
        // Unsigned arithmetic wraps modulo 2^32, so a fixed seed replays the same sequence on
        // every run.
        s = s * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves a 24-bit value, which a float holds exactly; dividing by
        // 2^24 gives a fraction from 0 to just under 1.
        return lo + (hi - lo) * float(s >> 8) / float(1u << 24);
    }
};

void BM_NavMeshBuild20mArena(benchmark::State& state) {
    const NavGeometry arena = Arena();
    NavMeshSettings settings;
    settings.agentRadius = 0.3f;
    double totalMs = 0;
    for (auto _ : state) {
        // The clock brackets the build alone, so the counter and the printed line report its mean
        // apart from the framework's own timing.
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = NavMesh::Build(arena, settings);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(ok);
    }
    const double ms = totalMs / double(state.iterations());
    state.counters["navmesh_build_ms"] = ms;
    // The polygon count comes from the last build, so it has to be read before Clear.
    std::printf("navmesh_build_ms=%.2f (cell %.2f m, %d polygons)\n", ms, settings.cellSize,
                NavMesh::Runtime() ? NavMesh::Runtime()->PolygonCount() : 0);
    NavMesh::Clear();
}
BENCHMARK(BM_NavMeshBuild20mArena)->Unit(benchmark::kMillisecond)->Iterations(30);

// Agents roam the arena, each getting a new destination when it arrives (or gets stuck), as the
// enemies do; one update is one 60 Hz frame.
void BM_NavCrowdUpdate(benchmark::State& state) {
    NavMeshSettings settings;
    settings.agentRadius = 0.3f;
    NavMesh::Build(Arena(), settings);
    // This reference is used until the last iteration, so Clear must wait until after the loop.
    NavRuntime& nav = *NavMesh::Runtime();
    const int count = int(state.range(0));
    Lcg rng{12345};
    NavAgentParams params;
    params.radius = 0.3f;
    params.speed = 2.f;
    std::vector<int> agents;
    std::vector<Vec3> targets;
    while (int(agents.size()) < count) {
        const int a = nav.AddAgent({rng.Next(-9, 9), 0, rng.Next(-9, 9)}, params);
        // A negative id means the agent was not added; the loop draws a fresh point, so agents and
        // targets stay the same length and share indices.
        if (a < 0) continue;
        agents.push_back(a);
        targets.push_back({rng.Next(-9, 9), 0, rng.Next(-9, 9)});
        nav.RequestMove(a, targets.back());
    }
    std::vector<int> frames(agents.size(), 0);
    for (auto _ : state) {
        for (size_t i = 0; i < agents.size(); ++i) {
            const NavAgentState st = nav.AgentState(agents[i]);
            const Vec3 d = st.position - targets[i];
            // The distance ignores height, and 0.04 is 0.2 m squared. The counter rises only while
            // the agent has not arrived, so it gives up on the 601st such frame, about 10 s at 60
            // Hz.
            if (d.x * d.x + d.z * d.z < 0.04f || ++frames[i] > 600) {
                targets[i] = {rng.Next(-9, 9), 0, rng.Next(-9, 9)};
                nav.RequestMove(agents[i], targets[i]);
                frames[i] = 0;
            }
        }
        nav.Update(1.f / 60);
    }
    NavMesh::Clear();
}
BENCHMARK(BM_NavCrowdUpdate)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The game's path: NavAgent components on objects, destinations given every frame (only changes
// reach the crowd), one 30 Hz frame of the World per iteration.
void BM_NavAgentsFrame(benchmark::State& state) {
    World world;
    NavMeshSettings settings;
    settings.agentRadius = 0.3f;
    NavMesh::Build(Arena(), settings);
    const int count = int(state.range(0));
    Lcg rng{777};
    std::vector<NavAgent*> agents;
    std::vector<Vec3> targets;
    for (int i = 0; i < count; ++i) {
        Object* o = Object::Create("agent");
        o->transform().SetPosition({rng.Next(-9, 9), 0, rng.Next(-9, 9)});
        NavAgent* a = o->AddComponent<NavAgent>();
        a->radius = 0.3f;
        a->speed = 2.f;
        agents.push_back(a);
        targets.push_back({rng.Next(-9, 9), 0, rng.Next(-9, 9)});
    }
    for (auto _ : state) {
        for (size_t i = 0; i < agents.size(); ++i) {
            const Vec3 d = agents[i]->transform().position() - targets[i];
            // Arrival within 0.2 m is the only trigger for a new target here; there is no frame
            // limit as in the crowd benchmark.
            if (d.x * d.x + d.z * d.z < 0.04f) targets[i] = {rng.Next(-9, 9), 0, rng.Next(-9, 9)};
            agents[i]->SetDestination(targets[i]);
        }
        world.Frame(1.f / 30);
    }
}
BENCHMARK(BM_NavAgentsFrame)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

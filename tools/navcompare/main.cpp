// navcompare: walks a crowd over an arena's navmesh and prints where the agents are, so that the
// desktop's Recast/Detour and the browser build's (the npm wasm package behind engine/nav/web) can be
// compared on the same arena (scripts/web-navcompare.sh).
//   navcompare [--scene Game_0] [--assets DIR]
// Prints one JSON line per half second of walking: {"t":SECONDS,"p":[[x,y,z],...]}.
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavRuntime.h"
#include "game/Registration.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string scene = "Game_0";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--scene")
            scene = argv[i + 1];
        else if (a == "--assets")
            engine::SetAssetsDir(argv[i + 1]);
    }
    RegisterAllComponents();
    engine::World world;
    std::string error;
    if (!engine::SceneManager::LoadSceneNow(scene, &error)) {
        std::fprintf(stderr, "navcompare: %s\n", error.c_str());
        return 2;
    }
    engine::NavGeometry geometry;
    engine::NavMeshSettings settings;
    for (engine::NavMeshSurface* s : world.FindObjectsOfType<engine::NavMeshSurface>()) {
        s->Collect(geometry);
        settings = s->settings;
    }
    auto nav = engine::NavRuntime::Create(geometry, settings, error);
    if (!nav) {
        std::fprintf(stderr, "navcompare: %s\n", error.c_str());
        return 1;
    }
    // The agents start where the scene's fighters stand; each walks to where another one started.
    std::vector<engine::Vec3> starts;
    for (engine::NavAgent* a : world.FindObjectsOfType<engine::NavAgent>())
        starts.push_back(a->transform().position());
    std::vector<int> ids;
    engine::NavAgentParams params;
    for (const engine::Vec3& p : starts)
        ids.push_back(nav->AddAgent(p, params));
    const int n = int(ids.size());
    for (int i = 0; i < n; ++i)
        nav->RequestMove(ids[size_t(i)], starts[size_t((i + n / 2 + 1) % n)]);
    std::fprintf(stderr, "navcompare: %s, %d polygons, %d agents\n", scene.c_str(), nav->PolygonCount(), n);
    const float dt = 1.f / 60.f;
    for (int step = 1; step <= 60 * 8; ++step) {
        nav->Update(dt);
        // Halfway, every agent turns back to where it started.
        if (step == 60 * 4)
            for (int i = 0; i < n; ++i)
                nav->RequestMove(ids[size_t(i)], starts[size_t(i)]);
        if (step % 30 != 0) continue;
        std::printf("{\"t\":%.1f,\"p\":[", step * dt);
        for (int i = 0; i < n; ++i) {
            const engine::Vec3 p = nav->AgentState(ids[size_t(i)]).position;
            std::printf("%s[%.6f,%.6f,%.6f]", i ? "," : "", p.x, p.y, p.z);
        }
        std::printf("]}\n");
    }
    return 0;
}

#include "app/WindowedApp.h"

#include <chrono>

#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/AppOptions.h"

namespace {
std::string FirstScene(const Options& o) {
    if (!o.scene.empty()) return o.scene;
    const auto list = engine::SceneManager::BuildList();
    return list.empty() ? "Spine" : list.front();
}
} // namespace

int RunWindowedApp(const Options& options) {
    engine::AppOptions app;
    app.dataDir = options.dataDir;
    const std::string scene = FirstScene(options);
    // Without --seed every launch plays a different match.
    const uint64_t clock = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const uint64_t seed =
        engine::Random::RunSeed(options.seedGiven, static_cast<uint64_t>(options.seed), true, clock);
    app.start = [scene, seed](std::string* error) {
        engine::Random::InitState(seed);
        return engine::SceneManager::LoadSceneNow(scene, error);
    };
    return engine::RunWindowed(app);
}

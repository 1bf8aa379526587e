#include "app/WindowedApp.h"

#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/AppOptions.h"
#include "game/match/ScreenBot.h"
#include "game/match/UI.h"
#include "vesk/debug/GizmosSimulator.h"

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
    // A match scene named on the command line stays the arena of every round.
    if (scene.rfind("Game_", 0) == 0) UI::pinnedScene = scene;
    const long seed = options.seed;
    const bool bot = options.bot;
    const bool debugDraw = options.debugDraw;
    app.start = [scene, seed, bot, debugDraw](std::string* error) {
        engine::Random::InitState(static_cast<uint64_t>(seed));
        if (!engine::SceneManager::LoadSceneNow(scene, error)) return false;
        // The debug shapes: F3 toggles them in any scene (the start scene brings the simulator).
        Vesk::GizmosSimulator::Ensure().show = debugDraw;
        if (bot) ScreenBot::Spawn();
        return true;
    };
    return engine::RunWindowed(app);
}

#include "app/WindowedApp.h"

#include <chrono>

#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/AppOptions.h"
#include "game/match/ScreenBot.h"
#include "game/match/UI.h"
#include "game/shop/ShopManagerData.h"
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
    app.width = options.width;
    app.height = options.height;
    const std::string scene = FirstScene(options);
    // A match scene named on the command line stays the arena of every round.
    if (scene.rfind("Game_", 0) == 0) UI::pinnedScene = scene;
    // Without --seed every launch plays a different match.
    const uint64_t clock = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const uint64_t seed =
        engine::Random::RunSeed(options.seedGiven, static_cast<uint64_t>(options.seed), true, clock);
    const bool bot = options.bot;
    const bool debugDraw = options.debugDraw;
    app.start = [scene, seed, bot, debugDraw](std::string* error) {
        engine::Random::InitState(seed);
        if (!engine::SceneManager::LoadSceneNow(scene, error)) return false;
        // The debug shapes: F3 toggles them in any scene (the start scene brings the simulator).
        Vesk::GizmosSimulator::Ensure().show = debugDraw;
        if (bot) ScreenBot::Spawn();
        return true;
    };
    app.balance = [] { return long(ShopManager::Data::instance().currency()); };
    return engine::RunWindowed(app);
}

#include "app/ScreenshotApp.h"

#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/AppOptions.h"
#include "game/match/ScreenBot.h"
#include "game/match/UI.h"
#include "vesk/debug/GizmosSimulator.h"

int RunScreenshotApp(const Options& options) {
    engine::AppOptions app;
    app.dataDir = options.dataDir;
    app.width = options.width;
    app.height = options.height;
    app.screenshotPath = options.screenshot;
    app.frames = options.frames > 0 ? static_cast<int>(options.frames) : 60;
    const std::string scene = options.scene.empty() ? "Spine" : options.scene;
    if (scene.rfind("Game_", 0) == 0) UI::pinnedScene = scene;
    const long seed = options.seed;
    const bool bot = options.bot;
    const bool debugDraw = options.debugDraw;
    app.start = [scene, seed, bot, debugDraw](std::string* error) {
        engine::Random::InitState(static_cast<uint64_t>(seed));
        if (!engine::SceneManager::LoadSceneNow(scene, error)) return false;
        // The debug shapes: F3 toggles them in any scene (the start scene brings the simulator).
        Vesk::GizmosSimulator::Ensure().show = debugDraw;
        // With --bot the screens are clicked through and the match played, as in a headless run;
        // the bot stays on the result screen, so that a late frame shows it.
        if (bot) ScreenBot::Spawn()->pressNext = false;
        return true;
    };
    return engine::RunScreenshot(app);
}

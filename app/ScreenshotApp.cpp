#include "app/ScreenshotApp.h"

#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/AppOptions.h"

int RunScreenshotApp(const Options& options) {
    engine::AppOptions app;
    app.dataDir = options.dataDir;
    app.screenshotPath = options.screenshot;
    app.frames = options.frames > 0 ? static_cast<int>(options.frames) : 60;
    const std::string scene = options.scene.empty() ? "Spine" : options.scene;
    const long seed = options.seed;
    app.start = [scene, seed](std::string* error) {
        engine::Random::InitState(static_cast<uint64_t>(seed));
        return engine::SceneManager::LoadSceneNow(scene, error);
    };
    return engine::RunScreenshot(app);
}

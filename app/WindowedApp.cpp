#include "app/WindowedApp.h"

#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/AppOptions.h"
#include "game/shop/ShopManagerData.h"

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
    const long seed = options.seed;
    app.start = [scene, seed](std::string* error) {
        engine::Random::InitState(static_cast<uint64_t>(seed));
        return engine::SceneManager::LoadSceneNow(scene, error);
    };
    app.balance = [] { return long(ShopManager::Data::instance().currency()); };
    return engine::RunWindowed(app);
}

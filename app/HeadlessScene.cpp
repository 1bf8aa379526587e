/*
 * Loads one scene and steps it for a fixed number of frames without waiting for real time, then
 * prints a summary line. A scene that fails to load gives exit code 2.
 */
#include "app/HeadlessScene.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

int RunHeadlessScene(const Options& options) {
    engine::World world;
    engine::Random::InitState(static_cast<uint64_t>(options.seed));
    std::string error;
    if (!engine::SceneManager::LoadSceneNow(options.scene, &error)) return 2; // the loader logged why
    // A negative count means the default of 100; zero is kept and runs no frame.
    const long frames = options.frames < 0 ? 100 : options.frames;
    for (long i = 0; i < frames && !engine::Application::quitRequested(); ++i) {
        // The virtual clock: each frame lasts one frame of the target rate.
        const int fps =
            engine::Application::targetFrameRate() > 0 ? engine::Application::targetFrameRate() : 60;
        // At 60 frames per second each step is 1/60 s, so 100 frames add up to about 1.667 s.
        world.Frame(1.f / static_cast<float>(fps));
    }
    engine::Application::NotifyQuit();
    std::printf("scene=%s frames=%ld gameSeconds=%.3f\n", options.scene.c_str(), frames,
                engine::Time::time());
    return 0;
}

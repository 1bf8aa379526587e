// The brawl program: the game in a window, or headless runs for tests and benchmarks.
#include <cstdio>
#include <cstdlib>

#include "app/HeadlessMatch.h"
#include "app/HeadlessScene.h"
#include "app/Options.h"
#include "app/ScreenshotApp.h"
#include "app/WindowedApp.h"
#include "engine/core/Application.h"
#include "engine/platform/DataDirectory.h"
#include "game/Registration.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "brawl: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    if (options->help) {
        std::printf("%s", UsageText());
        return 0;
    }
    RegisterAllComponents();
    const std::string dataDir = engine::ResolveDataDirectory(options->dataDir, &error);
    if (dataDir.empty()) {
        std::fprintf(stderr, "brawl: no data directory: %s\n", error.c_str());
        return 1;
    }
    engine::Application::SetPersistentDataPath(dataDir);

    if (!options->screenshot.empty()) {
        if (options->scene.empty()) options->scene = "Game_0";
        return RunScreenshotApp(*options);
    }
    if (options->matches > 0) {
        engine::Application::SetHeadless(true);
        return RunHeadlessMatches(*options);
    }
    if (options->headless) {
        engine::Application::SetHeadless(true);
        if (options->scene.empty()) options->scene = "Spine";
        return RunHeadlessScene(*options);
    }
    engine::Application::SetHeadless(false);
    return RunWindowedApp(*options); // the build list's first scene, "Start", unless --scene says
}

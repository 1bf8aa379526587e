// The brawl program: the game in a window, or headless runs for tests and benchmarks.
#include <cstdio>

#include "app/HeadlessScene.h"
#include "app/Options.h"
#include "engine/core/Application.h"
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
    if (!options->dataDir.empty()) engine::Application::SetPersistentDataPath(options->dataDir);
    engine::Application::SetHeadless(true);
    if (options->scene.empty()) options->scene = "Spine";
    return RunHeadlessScene(*options);
}

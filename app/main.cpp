// The brawl program: the game in a window, or headless runs for tests and benchmarks.
// Exit codes: 0 done, 1 a failure while running, 2 a bad command line or bad data files.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/HeadlessMatch.h"
#include "app/HeadlessScene.h"
#include "app/Options.h"
#include "app/ScreenshotApp.h"
#include "app/StartupChecks.h"
#include "app/WindowedApp.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataDirectory.h"
#include "game/Registration.h"

namespace {

std::atomic<int> gSignal{0};

extern "C" void OnStopSignal(int sig) {
    // Only lock-free atomics here: the run loops see the request after the frame and quit the way
    // a closed window does, which saves the records.
    gSignal = sig;
    engine::Application::RequestQuit();
}

/// A headless run never touches the player's own saves: without --data-dir it gets a fresh one.
std::string FreshDataDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brawl-data-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

std::string SceneList() {
    std::string list;
    for (const std::string& name : engine::SceneManager::Names())
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "brawl: %s\n(brawl --help lists the options)\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", UsageText());
        return 0;
    }
    RegisterAllComponents();
    if (!options->scene.empty() && !engine::SceneManager::Exists(options->scene)) {
        std::fprintf(stderr, "brawl: unknown scene \"%s\"; the scenes are: %s\n", options->scene.c_str(),
                     SceneList().c_str());
        return 2;
    }
    if (!CheckGameAssets(error)) {
        std::fprintf(stderr, "brawl: %s\n", error.c_str());
        return 2;
    }

    const bool headless = options->headless || options->matches > 0;
    if (headless && options->dataDir.empty()) {
        options->dataDir = FreshDataDirectory();
        if (options->dataDir.empty()) {
            std::fprintf(stderr, "brawl: cannot make a temporary data directory\n");
            return 1;
        }
        std::fprintf(stderr, "brawl: no --data-dir given: save files go to %s\n", options->dataDir.c_str());
    }
    const std::string dataDir = engine::ResolveDataDirectory(options->dataDir, &error);
    if (dataDir.empty()) {
        std::fprintf(stderr, "brawl: no data directory: %s\n", error.c_str());
        return 1;
    }
    engine::Application::SetPersistentDataPath(dataDir);
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    int code = 0;
    if (!options->screenshot.empty()) {
        if (options->scene.empty()) options->scene = "Game_0";
        code = RunScreenshotApp(*options);
    } else if (options->matches > 0) {
        engine::Application::SetHeadless(true);
        code = RunHeadlessMatches(*options);
    } else if (options->headless) {
        engine::Application::SetHeadless(true);
        if (options->scene.empty()) options->scene = "Spine";
        code = RunHeadlessScene(*options);
    } else {
        engine::Application::SetHeadless(false);
        code = RunWindowedApp(*options); // the build list's first scene, "Start", unless --scene says
    }
    if (const int sig = gSignal) {
        std::fprintf(stderr, "brawl: stopped by signal %d\n", sig);
        return 128 + sig;
    }
    return code;
}

#pragma once
// How the benchmarks start a match in the current World: the way the headless runner does, through
// the scene's shop and matchmaking, with the bot at the player's controls once the fight runs. The
// coins a match pays go to a save record in a temporary folder, not to the player's.
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/control/PlayerBot.h"
#include "game/match/MatchRunner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

/// A data folder of this benchmark process's own, made at first use and removed at exit: benchmarks
/// run side by side never share save files or the game's lock, and every run starts from no saves.
inline const std::string& ScratchDataDir() {
    static const struct Dir {
        std::string path;
        Dir() {
            std::string pattern = (std::filesystem::temp_directory_path() / "brawl-bench-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) {
                std::fprintf(stderr, "brawl_bench: cannot make a data folder from %s\n", pattern.c_str());
                std::abort();
            }
            path = pattern + "/";
        }
        ~Dir() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } dir;
    return dir.path;
}

inline void UseScratchSaves() {
    engine::Application::SetPersistentDataPath(ScratchDataDir());
}

/// Loads `scene` and enters its fight; false when the scene does not load or the fight does not start.
inline bool EnterMatchScene(const std::string& scene) {
    UseScratchSaves();
    if (!engine::SceneManager::LoadSceneNow(scene) || !MatchRunner::EnterMatch()) return false;
    if (engine::World::current().FindObjectsOfType<PlayerBot>().empty())
        engine::Object::Create("Bot")->AddComponent<PlayerBot>();
    return true;
}

} // namespace bench

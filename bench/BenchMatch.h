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

#include <filesystem>
#include <string>

namespace bench {

inline void UseScratchSaves() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "brawl-bench-data";
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string() + "/");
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

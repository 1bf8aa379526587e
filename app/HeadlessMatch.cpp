#include "app/HeadlessMatch.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/match/MatchRunner.h"

namespace {

void Print(const MatchResult& r, int index, long seed, bool json) {
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.2f", r.gameSeconds);
    if (json) {
        nlohmann::ordered_json j;
        j["scene"] = r.scene;
        j["seed"] = seed;
        j["match"] = index + 1;
        j["outcome"] = r.outcome;
        j["gameSeconds"] = std::stod(secs);
        j["coins"] = r.coins;
        j["table"] = nlohmann::ordered_json::array();
        for (auto& row : r.table)
            j["table"].push_back(
                {{"name", row.name}, {"score", row.score}, {"kills", row.kills}, {"player", row.player}});
        std::printf("%s\n", j.dump().c_str());
        return;
    }
    std::printf("match %d: %s  %s  %s s  %d coins\n", index + 1, r.scene.c_str(), r.outcome.c_str(), secs,
                r.coins);
    int place = 1;
    for (auto& row : r.table)
        std::printf("  %2d. %-16s %6d  %2d kills%s\n", place++, row.name.c_str(), row.score, row.kills,
                    row.player ? "  <- you" : "");
}

} // namespace

int RunHeadlessMatches(const Options& options) {
    engine::World world;
    engine::Random::InitState(static_cast<uint64_t>(options.seed));
    int lastLevel = -1;
    for (int k = 0; k < options.matches; ++k) {
        const std::string scene = options.scene.empty() ? MatchRunner::NextArena(lastLevel) : options.scene;
        MatchResult result;
        if (!MatchRunner::Play(scene, result)) return 2; // the loader logged why
        if (engine::Application::quitRequested()) break; // stopped mid-match: nothing to print
        Print(result, k, options.seed, options.json);
        std::fflush(stdout);
    }
    engine::Application::NotifyQuit();
    return 0;
}

/*
 * Runs the game loop for a number of matches and prints each result as a JSON line or a small text
 * table. RunHeadlessMatches sets up the World, the seed and the pinned scene, then MatchRunner
 * calls back after each match. The event counters are global, so they are cleared before the loop
 * and again after each print.
 */
#include "app/HeadlessMatch.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/match/MatchEvents.h"
#include "game/match/MatchRunner.h"
#include "game/match/UI.h"

namespace {

// What happened in the match: knock-downs (all, and by hazards), splashes, deaths.
nlohmann::ordered_json EventsJson(const MatchEventCounts& e) {
    nlohmann::ordered_json j;
    j["knockdowns"] = e.knockdowns;
    j["hazardKnockdowns"] = e.hazardKnockdowns;
    j["splashes"] = e.splashes;
    j["deaths"] = e.deaths;
    // Unset when there is no such hit to report; the key is then left out instead of written as
    // zero.
    if (e.earliestHazardHitAge) {
        char age[32];
        // Going through text rounds the number to two decimals: 1.23456 becomes "1.23" and is
        // stored as 1.23.
        std::snprintf(age, sizeof age, "%.2f", *e.earliestHazardHitAge);
        j["earliestHazardHitAge"] = std::stod(age);
    }
    return j;
}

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
        j["place"] = r.place;
        j["coins"] = r.coins;
        j["spent"] = r.spent;
        j["balance"] = r.balance;
        j["character"] = r.character;
        j["table"] = nlohmann::ordered_json::array();
        for (auto& row : r.table)
            j["table"].push_back(
                {{"name", row.name}, {"score", row.score}, {"kills", row.kills}, {"player", row.player}});
        j["events"] = EventsJson(MatchEvents::Counts());
        std::printf("%s\n", j.dump().c_str());
        return;
    }
    std::printf("match %d: %s  %s  %s s  place %d  %d coins  (spent %d, balance %d, character %d)\n",
                index + 1, r.scene.c_str(), r.outcome.c_str(), secs, r.place, r.coins, r.spent, r.balance,
                r.character);
    int place = 1;
    for (auto& row : r.table)
        std::printf("  %2d. %-16s %6d  %2d kills%s\n", place++, row.name.c_str(), row.score, row.kills,
                    row.player ? "  <- you" : "");
}

} // namespace

int RunHeadlessMatches(const Options& options) {
    engine::World world;
    engine::Random::InitState(static_cast<uint64_t>(options.seed));
    // Every round goes through the whole loop from the start scene; --scene keeps them on one arena.
    UI::lastLevel = -1;
    // An empty name pins nothing and skips the check below, which would otherwise end the run with
    // code 2.
    UI::pinnedScene = options.scene;
    if (!options.scene.empty() && !engine::SceneManager::Exists(options.scene)) {
        std::fprintf(stderr, "brawl: unknown scene '%s'\n", options.scene.c_str());
        return 2;
    }
    // A pinned arena still begins at "Start" when that scene exists; otherwise the run opens the
    // given scene directly.
    const std::string start = engine::SceneManager::Exists("Start") ? "Start" : options.scene;
    int index = 0;
    MatchEvents::Reset();
    const bool ok = MatchRunner::PlayLoop(start, options.matches, [&](const MatchResult& r) {
        // Must come before the reset below, because the JSON form reads the live event counters.
        // The index counts from 0 and is printed from 1.
        Print(r, index++, options.seed, options.json);
        // Output to a pipe or file is buffered, so without the flush a reader would get the
        // results late.
        std::fflush(stdout);
        MatchEvents::Reset(); // the next match counts from zero
    });
    engine::Application::NotifyQuit();
    return ok ? 0 : 2;
}

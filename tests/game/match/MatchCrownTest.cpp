// The crown during a real match: a seeded match on the first arena, the bot at the player's controls.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/Registration.h"
#include "game/control/PlayerBot.h"
#include "game/fighters/Interactive.h"
#include "game/match/GameManager.h"
#include "game/match/MatchRunner.h"
#include "game/match/UI.h"

using namespace engine;

namespace {

int TotalKills(const GameManager& gm) {
    int kills = 0;
    for (auto& f : gm.scores)
        if (f) kills += f->killed;
    return kills;
}

// Plays a seeded Game_0 and checks the crown after every frame with a kill; returns how many kill
// frames it checked.
int CheckCrownsInMatch(uint64_t seed) {
    World world;
    Physics::ResetSettings();
    RegisterAllComponents();
    Random::InitState(seed);
    EXPECT_TRUE(SceneManager::LoadSceneNow("Game_0"));
    EXPECT_TRUE(MatchRunner::EnterMatch()); // through the shop and matchmaking
    Object::Create("Bot")->AddComponent<PlayerBot>();
    GameManager* gm = GameManager::instance.get();
    EXPECT_NE(gm, nullptr);
    if (!gm) return 0;

    int kills = 0, checked = 0;
    for (int frame = 0; frame < 30 * 300 && !(UI::instance && UI::instance->isFinished()); ++frame) {
        world.Frame(1.f / 30);
        const int now = TotalKills(*gm);
        if (now == kills || gm->fighters.empty()) continue;
        kills = now;
        ++checked;
        Interactive* leader = nullptr;
        int best = INT_MIN;
        for (auto& f : gm->fighters)
            if (f && f->score > best) best = f->score, leader = f.get();
        for (auto& f : gm->fighters) {
            if (!f) continue;
            Object* crown = f->crown();
            EXPECT_NE(crown, nullptr) << f->object().name;
            if (!crown) continue;
            EXPECT_EQ(crown->activeSelf(), f.get() == leader)
                << "kill " << kills << ": " << f->object().name << " scores " << f->score << ", the best "
                << best;
        }
    }
    return checked;
}

// After every frame with a kill: the best score still in the match (the first registered of equals)
// wears the only crown shown. Seeds are tried until a match has a few kills.
TEST(MatchCrownTest, AfterEachKillOnlyTheLeaderStillInTheMatchShowsTheCrown) {
    int checked = 0;
    for (uint64_t seed = 5; seed < 15 && checked <= 2; ++seed)
        checked = CheckCrownsInMatch(seed);
    EXPECT_GT(checked, 2) << "a match with a few kills";
}

} // namespace

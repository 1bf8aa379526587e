/*
 * Plays seeded matches through MatchRunner and checks how they end, who is in the table and
 * whether a seed repeats itself. PlaySeeded gives each match its own data directory and world and
 * resets physics and random numbers before playing, so that the result depends on the scene and
 * the seed. The test of the pit sets up the same things itself, because it goes through the whole
 * loop from the start screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ads/TestAdNetwork.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/Registration.h"
#include "game/match/MatchEvents.h"
#include "game/match/MatchRunner.h"
#include "game/match/UI.h"
#include "support/WorldFixture.h"

namespace {

MatchResult PlaySeeded(const std::string& scene, uint64_t seed,
                       double timeoutSeconds = MatchRunner::kTimeoutSeconds) {
    // Declared before the world, so the world is destroyed while the data directory is still in
    // place. The result is returned by value and outlives both.
    testing_support::DataDirScope data;
    engine::World world;
    engine::Physics::ResetSettings();
    engine::Random::InitState(seed);
    MatchResult r;
    EXPECT_TRUE(MatchRunner::Play(scene, r, timeoutSeconds));
    return r;
}

// Compares row by row, so the same rows in another order count as different. The size check keeps
// the index valid for both tables.
bool SameTable(const MatchResult& a, const MatchResult& b) {
    if (a.table.size() != b.table.size()) return false;
    for (size_t i = 0; i < a.table.size(); ++i) {
        const auto &x = a.table[i], &y = b.table[i];
        if (x.name != y.name || x.score != y.score || x.kills != y.kills || x.player != y.player)
            return false;
    }
    return true;
}

class WholeMatchTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllComponents(); }
};

TEST_F(WholeMatchTest, ASeededMatchEndsInVictoryOrLossAndTheSameSeedRepeatsItExactly) {
    const MatchResult first = PlaySeeded("Game_3", 4);
    EXPECT_TRUE(first.outcome == "won" || first.outcome == "lost") << first.outcome;
    ASSERT_EQ(first.table.size(), 10u) << "all ten fighters are scored";
    int players = 0;
    for (size_t i = 0; i < first.table.size(); ++i) {
        players += first.table[i].player;
        if (i > 0) {
            EXPECT_GE(first.table[i - 1].score, first.table[i].score) << "best score first";
        }
    }
    EXPECT_EQ(players, 1);
    const MatchResult again = PlaySeeded("Game_3", 4);
    EXPECT_EQ(again.outcome, first.outcome);
    // Equal frame counts are a stricter test than an equal outcome: two runs that drift apart
    // could still both be won.
    EXPECT_EQ(again.frames, first.frames);
    EXPECT_TRUE(SameTable(first, again));
}

TEST_F(WholeMatchTest, EveryArenaLoadsWithTenFightersAndPlaysToAnOutcome) {
    for (const char* scene : {"Game_0", "Game_1", "Game_2", "Game_3"}) {
        const MatchResult r = PlaySeeded(scene, 7);
        EXPECT_TRUE(r.outcome == "won" || r.outcome == "lost") << scene << ": " << r.outcome;
        EXPECT_EQ(r.table.size(), 10u) << scene;
    }
}

TEST_F(WholeMatchTest, TheBotGoesRoundThePitToTheLastEnemyAcrossIt) {
    // Game_3 is a ring round a pit. In this seed the last enemy wanders on the far side: straight
    // in, the bot stood at the pit's edge until the guard.
    // Played the way `brawl --headless --scene Game_3 --seed 676` plays it: from the start screen.
    testing_support::DataDirScope data;
    engine::World world;
    engine::Physics::ResetSettings();
    engine::Random::InitState(676);
    // Copies the settings in force and changes two fields. The ads have a seed of their own,
    // separate from the game's.
    engine::ads::TestAdSettings ads = engine::ads::TestAdNetwork::Settings();
    ads.seed = 676;
    ads.autoClose = true;
    engine::ads::TestAdNetwork::Configure(ads);
    UI::lastLevel = -1;
    UI::pinnedScene = "Game_3";
    MatchEvents::Reset();
    std::vector<MatchResult> rounds;
    EXPECT_TRUE(MatchRunner::PlayLoop("Start", 1, [&](const MatchResult& r) { rounds.push_back(r); }));
    // The pinned scene is static; left set, it would hold later tests to this arena.
    UI::pinnedScene.clear();
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0].scene, "Game_3");
    // A bot that got stuck would run into the guard, and the outcome would be neither of these.
    EXPECT_TRUE(rounds[0].outcome == "won" || rounds[0].outcome == "lost") << rounds[0].outcome;
}

TEST_F(WholeMatchTest, AMatchCutShortByTheGuardNamesItsFightersAsTheScoringDoes) {
    // The same seed draws the same user names: a cut-short table shows the names the scoring would.
    const MatchResult done = PlaySeeded("Game_1", 5);
    // The last argument is the time limit in seconds, short enough to stop the match before it is
    // decided, as the next check requires.
    const MatchResult cut = PlaySeeded("Game_1", 5, 5);
    ASSERT_EQ(cut.outcome, "timeout");
    std::vector<std::string> doneNames, cutNames;
    for (const MatchRow& row : done.table)
        doneNames.push_back(row.name);
    for (const MatchRow& row : cut.table) {
        cutNames.push_back(row.name);
        EXPECT_EQ(row.name == "YOU", row.player);
    }
    // The scores after 5 s rank the fighters differently from the final ones, so the names are
    // sorted and compared without regard to place.
    std::sort(doneNames.begin(), doneNames.end());
    std::sort(cutNames.begin(), cutNames.end());
    EXPECT_EQ(cutNames, doneNames);
}

} // namespace

// Whole seeded matches on every arena, with the hazards and surfaces the arena generator gives them.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/Registration.h"
#include "game/arena/MapProps.h"
#include "game/match/MatchEvents.h"
#include "game/match/MatchRunner.h"
#include "support/WorldFixture.h"

namespace {

// Results copied out of a match, so they can be examined after its world is gone.
struct Played {
    MatchResult result;
    MatchEventCounts events;
    int props = 0; // hazards in the arena when the match ended
};

// Plays one match from start to finish in a fresh world. The physics settings are reset and the
// random generator is seeded before Play, so that an earlier match does not influence this one and
// a seed can be played again.
Played PlaySeeded(const std::string& scene, uint64_t seed) {
    testing_support::DataDirScope data;
    engine::World world;
    engine::Physics::ResetSettings();
    engine::Random::InitState(seed);
    Played p;
    // An ASSERT would need a function returning void, so a failed match is recorded here and the
    // function carries on.
    EXPECT_TRUE(MatchRunner::Play(scene, p.result));
    p.events = MatchEvents::Counts();
    // Props are counted while the world still exists; it is destroyed on return.
    p.props = int(world.FindObjectsOfType<MapProps>().size());
    return p;
}

class HazardMatchTest : public ::testing::Test {
protected:
    // Scenes create their components by registered type, so this must come before the first match.
    void SetUp() override { RegisterAllComponents(); }
};

TEST_F(HazardMatchTest, OnEveryArenaThePropsStrikeAfterTheirDelayAndTheSurfacesTakeTheFallen) {
    struct Arena {
        const char* scene;
        bool surface; // water (Game_2) or metal (Game_3) below
    } arenas[] = {{"Game_0", false}, {"Game_1", false}, {"Game_2", true}, {"Game_3", true}};
    for (const Arena& a : arenas) {
        SCOPED_TRACE(a.scene);
        int hazardHits = 0, splashes = 0, props = 0;
        // A single match may pass without a prop or a hit, so each seed is held only to rules that
        // must hold every time, while the totals over four seeds show that hazards and splashes
        // happen at all.
        for (uint64_t seed = 1; seed <= 4; ++seed) {
            const Played p = PlaySeeded(a.scene, seed);
            EXPECT_TRUE(p.result.outcome == "won" || p.result.outcome == "lost") << p.result.outcome;
            EXPECT_LE(p.props, 1) << "a spawner makes at most one prop";
            EXPECT_LE(p.events.hazardKnockdowns, p.events.knockdowns);
            // The age is optional and is tested before it is read, since a match may have no
            // hazard hit to report.
            if (p.events.earliestHazardHitAge) {
                EXPECT_GE(*p.events.earliestHazardHitAge, 2.0) << "nobody is struck in a prop's first 2 s";
            }
            if (!a.surface) {
                EXPECT_EQ(p.events.splashes, 0) << "no surface on this arena";
            }
            hazardHits += p.events.hazardKnockdowns;
            splashes += p.events.splashes;
            props += p.props;
        }
        EXPECT_GT(props, 0) << "the spawner puts a rock or a wheel in the arena";
        EXPECT_GT(hazardHits, 0) << "and it knocks fighters down";
        // The opposite case, an arena without a surface, was already held to zero splashes match
        // by match.
        if (a.surface) {
            EXPECT_GT(splashes, 0) << "fallen fighters splash on the surface below";
        }
    }
}

} // namespace

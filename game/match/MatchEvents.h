#pragma once
// Counts what happened in the current match (knock-downs, hazard knock-downs, splashes, deaths),
// per World. The headless runner resets it before a match and prints it after; nothing in the game
// reads it.
#include "engine/core/World.h"

#include <optional>

struct MatchEventCounts {
    int knockdowns = 0;       ///< fighters knocked down, by an attack or a hazard
    int hazardKnockdowns = 0; ///< of those, knocked down by a moving prop
    int splashes = 0;         ///< fighters' root bodies that landed on water or metal
    int deaths = 0;
    /// Game seconds a prop had been in the arena when it first knocked somebody down (the
    /// smallest such age this match), none without a hazard knock-down.
    std::optional<double> earliestHazardHitAge;
};

class MatchEvents : public engine::WorldModule {
public:
    /// The current World's counts.
    static MatchEventCounts& Counts() { return engine::World::current().module<MatchEvents>().counts; }
    static void Reset() { Counts() = {}; }
    static void HazardHit(double propAge);

    MatchEventCounts counts;
};

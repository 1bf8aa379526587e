/*
 * Counts one hazard knock-down, leaving the general knock-down total alone, and keeps the smallest
 * prop age.
 */
#include "game/match/MatchEvents.h"

#include <algorithm>

void MatchEvents::HazardHit(double propAge) {
    MatchEventCounts& c = Counts();
    c.hazardKnockdowns += 1;
    c.earliestHazardHitAge = c.earliestHazardHitAge ? std::min(*c.earliestHazardHitAge, propAge) : propAge;
}

#pragma once
// The one random number generator of a run. Same seed, same draws, on every platform: the
// distributions are our own, not the standard library's (whose results vary by implementation).
#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    /// Integer in [lo, hi); returns lo when hi <= lo.
    static int Range(int lo, int hi);
    /// Float in [lo, hi], both ends possible.
    static float Range(float lo, float hi);
    /// Float in [0, 1].
    static float Value();
    /// Uniform point inside the unit ball.
    static Vec3 InsideUnitSphere();
    static uint32_t NextU32();
};

} // namespace engine

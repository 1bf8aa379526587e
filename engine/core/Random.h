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

    /// The seed a run starts from: the one given on the command line; else, in a window, one
    /// taken from `clockTicks` (so two launches play different matches); else 1 (headless runs
    /// repeat byte for byte).
    static uint64_t RunSeed(bool given, uint64_t seed, bool windowed, uint64_t clockTicks);
};

} // namespace engine

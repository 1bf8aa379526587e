/*
 * Keeps a single generator state for the whole program. Integer and float draws all come from
 * NextU32, so one extra draw anywhere shifts the results of later ones until InitState restarts
 * the sequence. RunSeed only picks a seed; it leaves the state alone.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {
// xoshiro128** seeded by splitmix64: small, fast and identical everywhere.
struct State {
    uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};
};
State gState;

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
} // namespace

void Random::InitState(uint64_t seed) {
    uint64_t x = seed;
    const uint64_t a = SplitMix(x), b = SplitMix(x);
    gState.s[0] = static_cast<uint32_t>(a);
    gState.s[1] = static_cast<uint32_t>(a >> 32);
    gState.s[2] = static_cast<uint32_t>(b);
    gState.s[3] = static_cast<uint32_t>(b >> 32);
    // The update uses only shifts, rotations and xors, so four zero words would stay zero for
    // good.
    if ((gState.s[0] | gState.s[1] | gState.s[2] | gState.s[3]) == 0) gState.s[0] = 1;
}

uint32_t Random::NextU32() {
    uint32_t* s = gState.s;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

// Scales by the top half of a 64-bit product: Range(1, 7) has span 6, and a draw of 0x80000000
// gives (6 * 2^31) >> 32 = 3, so 4. An empty range consumes no draw.
int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>((NextU32() * span) >> 32));
}

float Random::Value() {
    // 24 random bits over [0, 2^24 - 1] scaled so that both 0 and 1 can come out.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Random::Range(float lo, float hi) {
    return lo + (hi - lo) * Value();
}

// Draws points in the enclosing cube until one lies in the ball, which keeps the density even.
// About half the tries succeed, so the number of draws consumed varies.
Vec3 Random::InsideUnitSphere() {
    for (;;) {
        const Vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

uint64_t Random::RunSeed(bool given, uint64_t seed, bool windowed, uint64_t clockTicks) {
    if (given) return seed;
    if (!windowed) return 1;
    // Mix the clock (splitmix64's finaliser) so launches a moment apart start far apart.
    uint64_t z = clockTicks + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

} // namespace engine

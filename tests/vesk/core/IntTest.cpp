/*
 * Covers the integer helpers, which turn floats into ints and work on whole numbers without
 * overflowing. Results that do not fit are held at the nearest int limit.
 */
#include "vesk/core/Int.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Vesk::Int;

namespace {
constexpr int kMin = std::numeric_limits<int>::lowest();
constexpr int kMax = std::numeric_limits<int>::max();
} // namespace

TEST(Int, RoundSendsHalvesToTheEvenNeighbour) {
    struct Case {
        float in;
        int out;
    } cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},  {3.5f, 4},  {-0.5f, 0},
                 {-1.5f, -2}, {-2.5f, -2}, {2.49f, 2}, {2.51f, 3}, {-2.51f, -3}};
    for (auto c : cases)
        EXPECT_EQ(Int::round(c.in), c.out) << c.in;
}

// Converting an out-of-range float or NaN to int is undefined in C++, so these inputs need an
// answer chosen beforehand. The lowest int has no positive counterpart, hence kMax for its
// absolute value.
TEST(Int, RoundAndFloorSaturateInsteadOfOverflowing) {
    EXPECT_EQ(Int::round(1e10f), kMax);
    EXPECT_EQ(Int::round(-1e10f), kMin);
    EXPECT_EQ(Int::round(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Int::floor(-1e10f), kMin);
    EXPECT_EQ(Int::floor(-0.5f), -1);
    EXPECT_EQ(Int::abs(kMin), kMax);
}

TEST(Int, ClampChecksTheLowerBoundFirst) {
    EXPECT_EQ(Int::clamp(-5, 10, 0), 10); // below min wins even when min > max
    EXPECT_EQ(Int::clamp(5, 10, 0), 10);
    EXPECT_EQ(Int::clamp(20, 0, 10), 10);
    // With no bounds given, even the lowest int passes through unchanged.
    EXPECT_EQ(Int::clamp(kMin), kMin);
}

TEST(Int, FloorToATargetGoesTowardsZero) {
    EXPECT_EQ(Int::floor(17, 5), 15);
    // -17 / 5 is cut to -3, giving -15. The one-argument floor differs: it takes -0.5 down to -1.
    EXPECT_EQ(Int::floor(-17, 5), -15);
    EXPECT_EQ(Int::floor(15, 5), 15);
    EXPECT_EQ(Int::floor(17, 0), 17); // no multiple of 0: left as it is rather than dividing by zero
    // kMin / -1 does not fit an int, so the value is kept.
    EXPECT_EQ(Int::floor(kMin, -1), kMin);
}

TEST(Int, LogarithmsAreRoundedToWholeNumbers) {
    EXPECT_EQ(Int::log2(8), 3);
    EXPECT_EQ(Int::log2(6), 3); // 2.58 rounds up
    EXPECT_EQ(Int::log(1000, 10), 3);
    // About 1.48, which rounds down.
    EXPECT_EQ(Int::log(30, 10), 1);
}

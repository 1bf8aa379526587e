/*
 * Pins down the float helpers: rounding to a multiple, interpolation, clamping, logarithms and
 * splitting a number into digits. The expected values concentrate on edges such as a zero step,
 * negative input and values beyond the float range.
 */
#include "vesk/core/Float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Vesk::Float;

TEST(Float, RoundToMovesUpToTheNextMultipleUnlessAlreadyOnOne) {
    EXPECT_FLOAT_EQ(Float::roundTo(7.f, 5.f), 10.f);
    EXPECT_FLOAT_EQ(Float::roundTo(10.f, 5.f), 10.f);
    // A step of zero has no multiples, so the value comes back unchanged.
    EXPECT_FLOAT_EQ(Float::roundTo(7.f, 0.f), 7.f);
    // 0.3 / 0.25 = 1.2 steps, which goes up to 2 steps, or 0.5.
    EXPECT_FLOAT_EQ(Float::roundTo(0.3f, 0.25f), 0.5f);
    EXPECT_EQ(Float::roundTo(7, 5), 10);
    EXPECT_EQ(Float::roundTo(10, 5), 10);
    EXPECT_EQ(Float::roundTo(7, 0), 7);
    // Dividing the lowest int by -1 overflows, so this case must return the value without doing
    // that division.
    EXPECT_EQ(Float::roundTo(std::numeric_limits<int>::lowest(), -1), std::numeric_limits<int>::lowest());
}

TEST(Float, FloorToATargetGoesTowardsZero) {
    EXPECT_FLOAT_EQ(Float::floor(7.5f, 2.f), 6.f);
    // -7.5 / 2 = -3.75 is cut to -3, giving -6; rounding down would give -8.
    EXPECT_FLOAT_EQ(Float::floor(-7.5f, 2.f), -6.f);
}

TEST(Float, ValueHelpersFollowTheirOneLineRules) {
    EXPECT_FLOAT_EQ(Float::distance(3.f, -2.f), 5.f);
    EXPECT_FLOAT_EQ(Float::abs(-2.f), 2.f);
    EXPECT_FLOAT_EQ(Float::pow(2.f, 3), 8.f);
    EXPECT_EQ(Float::pow(2.f, 0.5f), 1); // 1.414 rounded to an int
    // The logarithm is about 2.58 and comes back as a whole number.
    EXPECT_FLOAT_EQ(Float::log2(6.f), 3.f);
    EXPECT_FLOAT_EQ(Float::log(8.f, 2), 3.f);
    EXPECT_DOUBLE_EQ(Float::Lerp(2.0, 4.0, 0.25f), 2.5);
    EXPECT_DOUBLE_EQ(Float::Lerp(2.0, 4.0, 3.f), 4.0);
    EXPECT_DOUBLE_EQ(Float::Lerp(2.0, 4.0, -1.f), 2.0);
    EXPECT_FLOAT_EQ(Float::clamp(-3.f, 0.f), 0.f);
    EXPECT_FLOAT_EQ(Float::toFloat(1e300), std::numeric_limits<float>::max());
    EXPECT_FLOAT_EQ(Float::toFloat(-1e300), std::numeric_limits<float>::lowest());
    EXPECT_FLOAT_EQ(Float::ceil(1.2f), 2.f);
}

TEST(Float, GetDigitsStepsThroughTheDecimalDigits) {
    // The fraction and the sign are dropped, and the leading digit comes first. Zero yields one
    // digit, not an empty list.
    EXPECT_EQ(Float::GetDigits(1203.7), (std::vector<double>{1, 2, 0, 3}));
    EXPECT_EQ(Float::GetDigits(-45), (std::vector<double>{4, 5}));
    EXPECT_EQ(Float::GetDigits(0), (std::vector<double>{0}));
}

/*
 * Tries out the small helpers for vectors, booleans and arrays. The vector functions work on
 * single components, chosen by flags or by leaving a component out. The null checks treat an empty
 * container like a missing one, and the array functions visit or refill a container in place.
 */
#include "vesk/core/Array.h"
#include "vesk/core/Bool.h"
#include "vesk/core/Vec2.h"
#include "vesk/core/Vec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Vesk;

TEST(VectorHelpers, SetReplacesOnlyTheComponentsGiven) {
    // NaN marks a component to leave alone. Zero could not serve, since it is a legitimate new
    // value, as the all-zero call below shows.
    const float keep = std::nanf("");
    EXPECT_EQ(Vec3::set({1, 2, 3}, keep, 5, keep), engine::Vec3(1, 5, 3));
    EXPECT_EQ(Vec3::set({1, 2, 3}), engine::Vec3(1, 2, 3));
    EXPECT_EQ(Vec3::set({1, 2, 3}, 0, 0, 0), engine::Vec3(0, 0, 0));
    EXPECT_EQ(Vec2::set({1, 2}, keep, -1), engine::Vec2(1, -1));
}

TEST(VectorHelpers, FlagsSelectTheComponentsTouched) {
    // Halves go to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2.
    EXPECT_EQ(Vec3::round({0.5f, 1.5f, 2.5f}), engine::Vec3(0, 2, 2));
    // The flags follow the order x, y, z; here y alone is rounded, and the other two keep their
    // fractions.
    EXPECT_EQ(Vec3::round({0.5f, 1.5f, 2.7f}, false, true, false), engine::Vec3(0.5f, 2, 2.7f));
    EXPECT_EQ(Vec3::abs({-1, -2, -3}, true, false, true), engine::Vec3(1, -2, 3));
    EXPECT_EQ(Vec3::floor({-0.5f, 1.5f, 2.5f}, true, true, false), engine::Vec3(-1, 1, 2.5f));
    EXPECT_EQ(Vec2::neg({1, -2}), engine::Vec2(-1, -2));
    EXPECT_EQ(Vec2::neg({1, 2}, false), engine::Vec2(1, -2));
    EXPECT_EQ(Vec2::abs({-1, -2}, false, true), engine::Vec2(-1, 2));
    EXPECT_EQ(Vec2::round({2.5f, -2.5f}), engine::Vec2(2, -2));
    // Floor goes down and not towards zero, so -2.5 becomes -3.
    EXPECT_EQ(Vec2::floor({2.5f, -2.5f}), engine::Vec2(2, -3));
}

TEST(VectorHelpers, LerpClampsAndClampWorksPerComponent) {
    EXPECT_EQ(Vec3::lerp({0, 0, 0}, {2, 4, 6}, 0.5f), engine::Vec3(1, 2, 3));
    // A fraction outside 0 to 1 stops at the nearer end point and does not overshoot.
    EXPECT_EQ(Vec3::lerp({0, 0, 0}, {2, 4, 6}, 2.f), engine::Vec3(2, 4, 6));
    EXPECT_EQ(Vec2::lerp({0, 0}, {2, 4}, -1.f), engine::Vec2(0, 0));
    EXPECT_EQ(Vec3::clamp({-5, 5, 0.5f}, {0, 0, 0}, {1, 1, 1}), engine::Vec3(0, 1, 0.5f));
}

TEST(Bool, NullPtrTreatsMissingAndEmptyArraysAlike) {
    std::vector<int> empty, full{1};
    std::vector<int>* missing = nullptr;
    EXPECT_TRUE(Bool::nullPtr(empty));
    EXPECT_FALSE(Bool::nullPtr(full));
    EXPECT_TRUE(Bool::nullPtr(missing));
    EXPECT_TRUE(Bool::nullPtr(&empty)); // a pointer to an empty array, not only a null one
    EXPECT_FALSE(Bool::nullPtr(&full));
    int x = 0;
    // What is pointed at is not a container, so its value of 0 does not matter, just that the
    // pointer is set.
    EXPECT_FALSE(Bool::nullPtr(&x));
    EXPECT_TRUE(Bool::nullPtr(std::shared_ptr<int>()));
}

TEST(Bool, NullPtrCallbacksRunWhateverTheResult) {
    int calls = 0;
    std::vector<bool> results;
    int x = 0;
    // A callback without parameters is told nothing about the outcome and runs for the valid
    // pointer as well as for the null one.
    Bool::nullPtr(&x, [&] { ++calls; });
    Bool::nullPtr(static_cast<int*>(nullptr), [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    std::vector<int> empty, full{1};
    // A callback that takes a bool receives the result: true for the empty vector, false for the
    // filled one.
    Bool::nullPtr(empty, [&](bool r) { results.push_back(r); });
    Bool::nullPtr(full, [&](bool r) { results.push_back(r); });
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Bool::nullPtr(empty, std::function<void(bool)>())); // an empty callback is skipped
}

TEST(Bool, InsideCircleIgnoresDepth) {
    // 0.36 + 0.36 = 0.72 is below the squared radius of 1; the depth of 100 would put the point
    // far outside if it counted.
    EXPECT_TRUE(Bool::insideCircle(1.f, {0, 0, 0}, {0.6f, 0.6f, 100}));
    EXPECT_FALSE(Bool::insideCircle(1.f, {0, 0, 0}, {1, 0, 0})); // on the rim is outside
}

TEST(Array, ForEachVisitsInOrderWithOrWithoutIndex) {
    std::vector<std::string> words{"a", "b", "c"};
    std::string seen;
    Array::forEach(words, [&](const std::string& w) { seen += w; });
    // A callback with a second parameter also receives the index, counted from 0.
    Array::forEach(words, [&](const std::string& w, int i) { seen += w + std::to_string(i); });
    EXPECT_EQ(seen, "abca0b1c2");
    std::vector<int> values{1, 2, 3};
    // Returns the very vector it was given, refilled in place, so the size stays the same and
    // calls can be chained.
    EXPECT_EQ(&Array::clear(values, 7), &values);
    EXPECT_EQ(values, (std::vector<int>{7, 7, 7}));
    // Without a fill value the elements become zero; they are not removed.
    EXPECT_EQ(Array::clear(values), (std::vector<int>{0, 0, 0}));
}

#include "engine/anim/AnimationCurve.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <vector>

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurve, HoldsTheEndValuesOutsideItsKeys) {
    const AnimationCurve c = AnimationCurve::Linear(1, 10, 3, 30);
    EXPECT_FLOAT_EQ(c.Evaluate(-5), 10);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 10);
    EXPECT_FLOAT_EQ(c.Evaluate(3), 30);
    EXPECT_FLOAT_EQ(c.Evaluate(100), 30);
    EXPECT_FLOAT_EQ(c.Evaluate(NAN), 10);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1), 0);
    EXPECT_FLOAT_EQ(AnimationCurve({{2, 7, 0, 0}}).Evaluate(0), 7);
}

TEST(AnimationCurve, InterpolatesByHermiteWithTheKeysTangents) {
    struct Case {
        AnimationCurve curve;
        float t, expected;
    };
    const Case cases[] = {
        {AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1.f},          // matching tangents give a straight line
        {AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f}, // flat tangents: smoothstep
        {AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        // out tangent 4 at the first key, in tangent 0 at the second: 0.125*4 + 0.5*1 at the middle
        {AnimationCurve({{0, 0, 0, 4}, {1, 1, 0, 0}}), 0.5f, 1.f},
        // a step: infinite out tangent holds the first value up to the next key
        {AnimationCurve({{0, 3, 0, INFINITY}, {1, 8, 0, 0}}), 0.99f, 3.f},
        // the segment's duration scales the tangents: keys 2 s apart, tangent 1 each, straight line
        {AnimationCurve({{0, 0, 1, 1}, {2, 2, 1, 1}}), 1.5f, 1.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << "t=" << c.t;
}

TEST(AnimationCurve, FindsTheRightSegmentWithOrWithoutACursor) {
    AnimationCurve c({{3, 30, 0, 0}, {0, 0, 0, 0}, {1, 10, 0, 0}, {2, 20, 0, 0}}); // unsorted on purpose
    c.LinearTangents();
    int cursor = 0;
    for (float t : {0.5f, 2.5f, 1.5f, 0.1f, 2.9f}) {
        EXPECT_NEAR(c.Evaluate(t), t * 10, 1e-4f);
        EXPECT_NEAR(c.Evaluate(t, cursor), t * 10, 1e-4f);
    }
}

TEST(AnimationCurve, SearchesShortAndLongCurvesAlikeAndAsACursorWalkDoes) {
    for (int n : {2, 3, 5, 16, 17, 40}) {
        std::vector<Keyframe> keys;
        for (int i = 0; i < n; ++i) // a pair of keys at the same time in the middle
            keys.push_back({float(i - (i > n / 2)) * 0.25f, float((i * 7) % 5), 1.5f, -0.5f});
        const AnimationCurve c(keys);
        int cursor = 0;
        for (float t = -0.3f; t < float(n) * 0.25f + 0.3f; t += 0.0173f) {
            const float direct = c.Evaluate(t), walked = c.Evaluate(t, cursor);
            EXPECT_EQ(std::memcmp(&direct, &walked, sizeof(float)), 0) << "n=" << n << " t=" << t;
        }
    }
}

TEST(AnimationCurve, ReadsBothJsonFormsAndRejectsBadKeys) {
    const auto full = nlohmann::json::parse(
        R"({"keys":[{"time":0,"value":0,"inTangent":0,"outTangent":2},{"time":1,"value":1}]})");
    const AnimationCurve a = full.get<AnimationCurve>();
    EXPECT_EQ(a.keys()[0].outTangent, 2);
    EXPECT_EQ(full.get<AnimationCurve>(), nlohmann::json(a).get<AnimationCurve>());

    // Short keys get smooth tangents: the middle key's slope runs through its neighbours.
    const AnimationCurve b = nlohmann::json::parse("[[0, 0], [1, 5], [2, 10]]").get<AnimationCurve>();
    EXPECT_FLOAT_EQ(b.keys()[1].inTangent, 5);
    EXPECT_FLOAT_EQ(b.keys()[0].outTangent, 0);

    EXPECT_THROW(nlohmann::json::parse(R"([[0, 1], ["x", 2]])").get<AnimationCurve>(), std::runtime_error);
    EXPECT_THROW(nlohmann::json::parse(R"({"keys": 3})").get<AnimationCurve>(), std::runtime_error);
}

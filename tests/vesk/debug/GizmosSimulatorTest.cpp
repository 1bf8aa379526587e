/*
 * Checks that a drawer of debug shapes ignores requests while its show flag is off and, while it
 * is on, turns them into coloured line segments that last for the requested time. Requests wait in
 * a list of drawers, Collect turns that list into segments, and Step advances the clock that ends
 * them. The simulator is reached through a static instance, which both tests share.
 */
#include "vesk/debug/GizmosSimulator.h"

#include "engine/core/Object.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

using Vesk::GizmosSimulator;

namespace {

class GizmosSimulatorTest : public testing_support::WorldTest {
protected:
    // The pointer is static and would otherwise carry this test's simulator over into the next
    // one.
    void TearDown() override { GizmosSimulator::instance = {}; }
};

TEST_F(GizmosSimulatorTest, WithTheViewOffItAcceptsEveryRequestAndKeepsNothing) {
    engine::Object::Create("gizmos")->AddComponent<GizmosSimulator>();
    ASSERT_TRUE(GizmosSimulator::instance);
    GizmosSimulator& g = *GizmosSimulator::instance;
    const engine::Color red = engine::Color::Red();
    for (int frame = 0; frame < 3; ++frame) {
        g.DrawSphere({0, 1, 0}, 0.5f, red);
        g.DrawWireSphere({0, 1, 0}, 0.5f, red, 0.1f);
        g.DrawCube({1, 0, 0}, {1, 2, 3}, red);
        g.DrawWireCube({1, 0, 0}, {1, 2, 3}, red, 0.f);
        g.DrawLine({0, 0, 0}, {1, 1, 1}, red);
        g.DrawRay({0, 0, 0}, {0, -1, 0}, red, 5.f);
        bool drawn = false;
        g.Draw([&] { drawn = true; }, red);
        EXPECT_FALSE(drawn);
        Step();
    }
    EXPECT_TRUE(g.drawers.empty());
}

TEST_F(GizmosSimulatorTest, WithTheViewOnEachShapeIsDrawnInItsColourForItsDuration) {
    GizmosSimulator& g = GizmosSimulator::Ensure();
    g.show = true;
    const engine::Color red = engine::Color::Red(), blue = engine::Color::Blue();
    g.DrawRay({0, 0, 0}, {0, -1, 0}, red, 0.5f);
    g.DrawWireCube({1, 0, 0}, {1, 2, 3}, blue, 0.f);
    g.DrawWireSphere({0, 1, 0}, 0.5f, red, 1.f);
    std::vector<GizmosSimulator::Segment> lines;
    g.Collect(lines);
    ASSERT_EQ(lines.size(), 1u + 12u + 3u * 20u) << "a ray, a cube's edges, three circles";
    EXPECT_EQ(lines[0].from, engine::Vec3(0, 0, 0));
    EXPECT_EQ(lines[0].to, engine::Vec3(0, -1, 0));
    EXPECT_EQ(lines[0].color, red);
    EXPECT_EQ(lines[1].color, blue);
    // Segments keep the order of the requests: 0 is the ray, 1 to 12 are the cube's edges, so the
    // circles begin at 13.
    for (size_t i = 13; i < lines.size(); ++i)
        EXPECT_NEAR(glm::length(lines[i].to - engine::Vec3(0, 1, 0)), 0.5f, 1e-4f);
    // Collect itself drops what has run out, so three requests leave two drawers without a Step in
    // between.
    EXPECT_EQ(g.drawers.size(), 2u) << "the zero-duration cube was shown once";
    Step(1, 0.6f);
    lines.clear();
    g.Collect(lines);
    EXPECT_EQ(lines.size(), 60u) << "the ray's half second is over; the sphere stays a second";
    // 0.6 s and 0.5 s make 1.1 s, past the sphere's one second.
    Step(1, 0.5f);
    lines.clear();
    g.Collect(lines);
    EXPECT_TRUE(g.drawers.empty());
    g.show = false;
    g.DrawLine({0, 0, 0}, {1, 0, 0}, red);
    EXPECT_TRUE(g.drawers.empty()) << "off again: nothing kept";
}

} // namespace

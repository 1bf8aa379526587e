#include "vesk/debug/GizmosSimulator.h"

#include "engine/core/Object.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

using Vesk::GizmosSimulator;

namespace {

class GizmosSimulatorTest : public testing_support::WorldTest {
protected:
    void TearDown() override { GizmosSimulator::instance = {}; }
};

TEST_F(GizmosSimulatorTest, AcceptsEveryRequestAndKeepsNothing) {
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

} // namespace

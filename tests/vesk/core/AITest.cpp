/*
 * Builds a navigation mesh from two separate floors and asks for the mesh point near centre +
 * direction * radius. The result must lie on the default-area floor, or be the zero vector when
 * that area is out of reach. A table of cases drives both outcomes.
 */
#include "vesk/core/AI.h"

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"

#include <gtest/gtest.h>

using engine::Vec3;

TEST(AITest, RandomNavmeshLocationSamplesTheScaledPointWithinTheRadiusOnTheDefaultArea) {
    engine::World world;
    engine::NavGeometry g;
    g.AddBox({0, -0.1f, 0}, {10, 0.2f, 10});                             // area 0
    g.AddBox({20, -0.1f, 0}, {6, 0.2f, 6}, engine::Quat(1, 0, 0, 0), 2); // another area
    ASSERT_TRUE(engine::NavMesh::Build(g));
    struct {
        Vec3 center, direction;
        float radius;
        bool onMesh;
    } cases[] = {
        {{1, 0, 1}, {0.5f, 0, -0.5f}, 2, true}, // (2, 0, 0): on the floor
        {{0, 3, 0}, {0, -1, 0}, 2, true},       // straight down onto the floor
        {{0, 6, 0}, {0, 0, 0}, 2, false},       // 6 m up: out of reach
        {{20, 0, 0}, {0, 0, 0}, 2, false},      // only the other area is near
        {{30, 0, 0}, {1, 0, 0}, 3, false},      // nothing there
    };
    for (const auto& c : cases) {
        const Vec3 target = c.direction * c.radius + c.center;
        const Vec3 p = Vesk::AI::RandomNavmeshLocation(nullptr, c.center, c.direction, c.radius);
        if (c.onMesh) {
            // Height is left out here and checked on its own with a wider tolerance, since a built
            // mesh need not match the geometry's surface exactly.
            EXPECT_LT(glm::length(Vec3(p.x, 0, p.z) - Vec3(target.x, 0, target.z)), 0.05f);
            EXPECT_NEAR(p.y, 0.f, 0.1f);
        } else {
            EXPECT_EQ(p, Vec3(0, 0, 0));
        }
    }
}

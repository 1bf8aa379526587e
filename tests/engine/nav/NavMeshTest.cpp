#include "engine/nav/NavMesh.h"
#include "engine/nav/NavRuntime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Two 8 x 8 m floor slabs, 0.2 m thick, top at y = 0, with a 2 m gap between them along X:
// the left one spans x in [-9, -1], the right one x in [1, 9]; both span z in [-4, 4].
NavGeometry FloorWithGap() {
    NavGeometry g;
    g.AddBox({-5, -0.1f, 0}, {8, 0.2f, 8});
    g.AddBox({5, -0.1f, 0}, {8, 0.2f, 8});
    return g;
}

class NavMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(NavMesh::Build(FloorWithGap(), settings, &error)) << error;
    }
    void TearDown() override { NavMesh::Clear(); }
    static void Run(float seconds) {
        for (int i = 0; i < int(seconds * 60); ++i)
            NavMesh::Update(1.f / 60);
    }
    NavMeshSettings settings;
};

} // namespace

TEST_F(NavMeshTest, SamplePositionFindsTheFloorWithinTheSearchDistanceOnly) {
    struct Case {
        Vec3 point;
        float maxDistance;
        int areaMask;
        bool found;
    } cases[] = {
        {{-5, 0.5f, 0}, 1.f, NavMesh::AllAreas, true},   // above the floor
        {{-5, 0.5f, 0}, 0.4f, NavMesh::AllAreas, false}, // floor is farther than the search distance
        {{0, 0, 0}, 0.5f, NavMesh::AllAreas, false},     // in the middle of the gap
        {{0, 0, 0}, 2.f, NavMesh::AllAreas, true},       // the gap's edge is within reach
        {{-5, 0, 0}, 1.f, 1, true},                      // default area is area 0
        {{-5, 0, 0}, 1.f, 2, false},                     // mask without area 0
        {{-5, 0, 0}, 0.f, NavMesh::AllAreas, false},     // no search distance
        {{-5, 0, 0}, NAN, NavMesh::AllAreas, false},
        {{-5, 0, 20}, 5.f, NavMesh::AllAreas, false}, // far off the side
    };
    for (const Case& c : cases) {
        const auto hit = NavMesh::SamplePosition(c.point, c.maxDistance, c.areaMask);
        EXPECT_EQ(hit.has_value(), c.found) << c.point.x << "," << c.point.y << "," << c.point.z << " d "
                                            << c.maxDistance << " mask " << c.areaMask;
        if (hit) {
            EXPECT_LE(glm::length(*hit - c.point), c.maxDistance + 1e-4f);
            EXPECT_NEAR(hit->y, 0.f, 0.15f);
        }
    }
}

TEST_F(NavMeshTest, SampledPointsKeepTheAgentRadiusFromTheEdges) {
    // The right slab starts at x = 1; its walkable area starts about one agent radius further in.
    const auto hit = NavMesh::SamplePosition({0.9f, 0, 0}, 3.f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->x, 1.f + settings.agentRadius, 0.15f);
}

TEST_F(NavMeshTest, AnAgentWalksToAReachableDestination) {
    NavRuntime& nav = *NavMesh::Runtime();
    const int agent = nav.AddAgent({-7, 0, -2}, {});
    ASSERT_GE(agent, 0);
    ASSERT_TRUE(nav.RequestMove(agent, {-3, 0, 2}));
    EXPECT_EQ(nav.AgentState(agent).path, NavPathState::Pending);
    Run(5);
    const NavAgentState st = nav.AgentState(agent);
    EXPECT_EQ(st.path, NavPathState::Complete);
    EXPECT_LT(glm::length(st.position - Vec3(-3, 0, 2)), 0.2f);
    EXPECT_LT(st.remainingDistance, 0.2f);
}

TEST_F(NavMeshTest, AnAgentStopsAtTheGapWhenTheDestinationLiesAcrossIt) {
    NavRuntime& nav = *NavMesh::Runtime();
    const int agent = nav.AddAgent({-5, 0, 0}, {});
    ASSERT_GE(agent, 0);
    ASSERT_TRUE(nav.RequestMove(agent, {5, 0, 0}));
    Run(6);
    const NavAgentState st = nav.AgentState(agent);
    EXPECT_EQ(st.path, NavPathState::Partial);
    EXPECT_LT(st.position.x, -1.f);
    EXPECT_GT(st.position.x, -2.f); // as near the gap as the walkable area goes
}

TEST_F(NavMeshTest, AgentsAndDestinationsFarFromTheMeshAreRefused) {
    NavRuntime& nav = *NavMesh::Runtime();
    EXPECT_EQ(nav.AddAgent({0, 0, 0}, {}), -1);   // in the gap, more than two radii from any edge
    EXPECT_EQ(nav.AddAgent({-5, 10, 0}, {}), -1); // high above the floor
    const int agent = nav.AddAgent({-5, 0, 0}, {});
    ASSERT_GE(agent, 0);
    EXPECT_FALSE(nav.RequestMove(agent, {-5, 0, 30}));
    EXPECT_FALSE(nav.RequestMove(agent, {-5, -20, 0}));
    Run(1);
    const Vec3 at = nav.AgentState(agent).position;
    EXPECT_LT(glm::length(Vec3(at.x, 0, at.z) - Vec3(-5, 0, 0)), 0.01f);
}

TEST_F(NavMeshTest, StoppingAnAgentHaltsItAndForgetsThePath) {
    NavRuntime& nav = *NavMesh::Runtime();
    const int agent = nav.AddAgent({-8, 0, 0}, {});
    ASSERT_TRUE(nav.RequestMove(agent, {-2, 0, 0}));
    Run(0.5f);
    nav.Stop(agent);
    const Vec3 at = nav.AgentState(agent).position;
    Run(1);
    EXPECT_LT(glm::length(nav.AgentState(agent).position - at), 0.01f);
    EXPECT_EQ(nav.AgentState(agent).path, NavPathState::None);
}

TEST(NavMeshBuild, FailsWithAReasonOnGeometryWithoutWalkableArea) {
    NavGeometry steep; // a 60 degree ramp
    steep.AddTriangle({0, 0, 0}, {0, 0, 4}, {2, 3.46f, 0});
    steep.AddTriangle({2, 3.46f, 0}, {0, 0, 4}, {2, 3.46f, 4});
    NavGeometry downward; // a floor seen from below
    downward.AddTriangle({0, 0, 0}, {4, 0, 0}, {0, 0, 4});
    NavGeometry badIndex;
    badIndex.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    badIndex.indices = {0, 2, 7};
    const NavGeometry empty;
    for (const NavGeometry* g :
         std::initializer_list<const NavGeometry*>{&steep, &downward, &badIndex, &empty}) {
        std::string error;
        EXPECT_FALSE(NavMesh::Build(*g, {}, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(NavMesh::IsBuilt());
        EXPECT_FALSE(NavMesh::SamplePosition({1, 0, 1}, 10.f));
    }
}

TEST(NavMeshBuild, TrianglesOfAMeshAreWalkableOnTheirUpperSide) {
    const Vec3 verts[] = {{0, 0, 0}, {0, 0, 6}, {6, 0, 0}, {6, 0, 6}};
    const int tris[] = {0, 1, 2, 2, 1, 3};
    NavGeometry g;
    g.AddMesh(verts, tris, glm::translate(Mat4(1.f), Vec3(10, 2, 0)));
    ASSERT_TRUE(NavMesh::Build(g));
    const auto hit = NavMesh::SamplePosition({13, 2.5f, 3}, 1.f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->y, 2.f, 0.1f);
    NavMesh::Clear();
}

TEST(NavMeshBuild, AreaMasksSelectAreas) {
    NavGeometry g;
    g.AddBox({0, -0.1f, 0}, {6, 0.2f, 6}, Quat(1, 0, 0, 0), 0);
    g.AddBox({20, -0.1f, 0}, {6, 0.2f, 6}, Quat(1, 0, 0, 0), 3);
    ASSERT_TRUE(NavMesh::Build(g));
    EXPECT_TRUE(NavMesh::SamplePosition({20, 0, 0}, 1.f, 1 << 3));
    EXPECT_FALSE(NavMesh::SamplePosition({20, 0, 0}, 1.f, 1));
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, 1.f, 1));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 1.f, 1 << 3));
    NavMesh::Clear();
}

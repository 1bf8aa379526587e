/*
 * Drives nav agents over a floor split by a gap and checks where their objects end up. The fixture
 * builds the static navmesh before each test, Spawn puts an agent on it, and Run advances the
 * world in fixed 1/60 s frames. A request is accepted or refused at once by SetDestination, while
 * the path and the movement come only with later frames. Tests therefore assert the return value
 * first, then run, then compare positions.
 */
#include "engine/nav/NavAgent.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60;

// Two 8 x 8 m slabs with a 2 m gap along X: x in [-9, -1] and [1, 9], z in [-4, 4], top at y = 0.
NavGeometry FloorWithGap() {
    NavGeometry g;
    g.AddBox({-5, -0.1f, 0}, {8, 0.2f, 8});
    g.AddBox({5, -0.1f, 0}, {8, 0.2f, 8});
    return g;
}

// Distance in the ground plane. Height is left out because the agent's y may differ slightly from
// the floor's, which the first test bounds at 0.1 m.
float Flat(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class NavAgentTest : public ::testing::Test {
protected:
    // The navmesh is static state shared between tests, so each one replaces whatever the last one
    // left, such as the bridged floor.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(NavMesh::Build(FloorWithGap(), {}, &error)) << error;
    }
    // The position is set before the component is added, so the agent can join the mesh at that
    // place without a frame having run.
    NavAgent* Spawn(const Vec3& at, const char* name = "agent") {
        Object* o = Object::Create(name);
        o->transform().SetPosition(at);
        return o->AddComponent<NavAgent>();
    }
    // Rounds to whole frames, since float division can land just under one: 0.5 s gives 30 frames
    // and Run(kFrame) gives exactly 1.
    void Run(float seconds) { world.RunFrames(int(std::lround(seconds / kFrame)), kFrame); }
    World world;
};

} // namespace

TEST_F(NavAgentTest, AnAgentWalksItsObjectToTheDestinationFacingWhereItGoes) {
    NavAgent* agent = Spawn({-8, 0, 0});
    agent->speed = 2;
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({-2, 0, 0}));
    EXPECT_EQ(agent->destination(), Vec3(-2, 0, 0));
    Run(1);
    Transform& t = agent->transform();
    EXPECT_LE(Flat(t.position(), {-8, 0, 0}), 2.f + 0.01f); // never faster than its speed
    EXPECT_GT(Flat(t.position(), {-8, 0, 0}), 1.f);
    EXPECT_GT(t.forward().x, 0.95f); // turned towards +X
    // The 6 m take 3 s at speed 2, so 5 s in total leave time for speeding up and braking.
    Run(4);
    EXPECT_LT(Flat(t.position(), {-2, 0, 0}), 0.1f);
    EXPECT_NEAR(t.position().y, 0.f, 0.1f);
    EXPECT_LT(agent->remainingDistance(), 0.1f);
}

TEST_F(NavAgentTest, AnAgentHeadedAcrossTheGapEndsAtItsEdgeOnAPartialPath) {
    NavAgent* agent = Spawn({-5, 0, 0});
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    Run(5);
    EXPECT_EQ(agent->pathStatus(), NavPathState::Partial);
    const float x = agent->transform().position().x;
    // The slab ends at x = -1 and the walkable area stops about an agent radius earlier, so the
    // agent must halt between -2 and -1.
    EXPECT_LT(x, -1.f);
    EXPECT_GT(x, -2.f);
}

TEST_F(NavAgentTest, OffTheMeshNothingMoves) {
    // The middle of the gap is 1 m from either slab.
    NavAgent* inGap = Spawn({0, 0, 0}, "in the gap");
    EXPECT_FALSE(inGap->isOnNavMesh());
    EXPECT_FALSE(inGap->SetDestination({-5, 0, 0}));
    NavAgent* onFloor = Spawn({-5, 0, 0}, "on the floor");
    EXPECT_FALSE(onFloor->SetDestination({-5, 0, 40})); // no navmesh near the destination
    Run(1);
    EXPECT_EQ(inGap->transform().position(), Vec3(0, 0, 0));
    EXPECT_LT(Flat(onFloor->transform().position(), {-5, 0, 0}), 1e-3f);
    EXPECT_FALSE(onFloor->hasPath());
}

TEST_F(NavAgentTest, ADisabledAgentLeavesTheMeshAndRejoinsWhereItsObjectIsWhenEnabled) {
    NavAgent* agent = Spawn({-8, 0, -2});
    ASSERT_TRUE(agent->SetDestination({-2, 0, -2}));
    Run(0.5f);
    agent->SetEnabled(false);
    const Vec3 stoppedAt = agent->transform().position();
    Run(1);
    // Compared exactly: a disabled agent must not write its object's position at all.
    EXPECT_EQ(agent->transform().position(), stoppedAt);
    EXPECT_FALSE(agent->isOnNavMesh());
    // The point itself lies on the floor, so the refusal comes from the agent being off the mesh.
    EXPECT_FALSE(agent->SetDestination({-2, 0, 2}));

    agent->transform().SetPosition({-6, 0, 2}); // moved while disabled, as a knocked-down body is
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath()); // the old path is gone
    ASSERT_TRUE(agent->SetDestination({-6, 0, -2}));
    Run(4);
    EXPECT_LT(Flat(agent->transform().position(), {-6, 0, -2}), 0.1f);
}

TEST_F(NavAgentTest, AskingAgainForTheSameDestinationKeepsThePath) {
    NavAgent* agent = Spawn({-8, 0, 0});
    ASSERT_TRUE(agent->SetDestination({-2, 0, 3}));
    EXPECT_TRUE(agent->pathPending());
    Run(0.2f);
    ASSERT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    // Mimics a caller that sets its destination every frame. A request sent anew would show as
    // pending right after the call, as the first one did, and could keep the path from ever
    // settling.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(agent->SetDestination({-2, 0, 3}));
        EXPECT_FALSE(agent->pathPending()) << "a repeated destination was sent as a new request";
        Run(kFrame);
    }
    ASSERT_TRUE(agent->SetDestination({-2, 0, -3}));
    EXPECT_TRUE(agent->pathPending());
}

TEST_F(NavAgentTest, AnAgentStopsAtItsStoppingDistance) {
    NavAgent* agent = Spawn({-8, 0, 0});
    agent->stoppingDistance = 1.5f;
    ASSERT_TRUE(agent->SetDestination({-2, 0, 0}));
    Run(5);
    const float d = Flat(agent->transform().position(), {-2, 0, 0});
    // The agent halts between 1 and 1.5 m short and keeps its path, so having a path does not mean
    // it is still moving.
    EXPECT_LE(d, 1.5f);
    EXPECT_GT(d, 1.f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_LT(glm::length(agent->velocity()), 0.05f);
}

TEST_F(NavAgentTest, AnObjectMovedByOtherCodeWalksOnFromItsNewPlace) {
    NavAgent* agent = Spawn({-8, 0, -3});
    ASSERT_TRUE(agent->SetDestination({-2, 0, -3}));
    Run(0.5f);
    // No new destination is given after the jump. The agent has to plan about 8.5 m from the new
    // place to the old goal.
    agent->transform().SetPosition({-8, 0, 3});
    Run(5);
    EXPECT_LT(Flat(agent->transform().position(), {-2, 0, -3}), 0.1f);
}

TEST_F(NavAgentTest, NothingMovesWhileTheGameIsPaused) {
    NavAgent* agent = Spawn({-8, 0, 0});
    ASSERT_TRUE(agent->SetDestination({-2, 0, 0}));
    // Frames still run while paused; only the scaled time stands still.
    world.time().timeScale = 0;
    Run(1);
    EXPECT_LT(Flat(agent->transform().position(), {-8, 0, 0}), 1e-3f);
}

TEST_F(NavAgentTest, AgentsJoinARebuiltNavmeshAtTheirPositions) {
    NavAgent* agent = Spawn({5, 0, 0});
    ASSERT_TRUE(agent->isOnNavMesh());
    NavGeometry bridged = FloorWithGap();
    // Spans x in [-2, 2], overlapping each slab by 1 m so that the walkable areas join.
    bridged.AddBox({0, -0.1f, 0}, {4, 0.2f, 2}); // a bridge over the gap
    ASSERT_TRUE(NavMesh::Build(bridged));
    // The agent joined the earlier mesh, so this succeeds only if it has moved over to the new
    // one.
    ASSERT_TRUE(agent->SetDestination({-5, 0, 0}));
    Run(8);
    EXPECT_EQ(agent->pathStatus(), NavPathState::Complete);
    EXPECT_LT(Flat(agent->transform().position(), {-5, 0, 0}), 0.1f);
    NavMesh::Clear();
    EXPECT_FALSE(agent->isOnNavMesh());
}

TEST(NavAgentDeterminism, TheSameCrowdRunTwiceEndsInTheSamePlaces) {
    // Each run has its own world and a newly built mesh, so nothing from the first may influence
    // the second.
    auto run = [] {
        World world;
        NavMesh::Build(FloorWithGap());
        std::vector<NavAgent*> agents;
        for (int i = 0; i < 12; ++i) {
            Object* o = Object::Create("agent");
            // Four columns 1.5 m apart in three rows 2 m apart: i = 5 stands at (-6.5, 0, -1).
            o->transform().SetPosition({-8.f + float(i % 4) * 1.5f, 0, -3.f + float(i / 4) * 2.f});
            agents.push_back(o->AddComponent<NavAgent>());
        }
        std::vector<Vec3> out;
        for (int frame = 0; frame < 240; ++frame) {
            for (size_t i = 0; i < agents.size(); ++i) // everyone heads for the opposite corner
                agents[i]->SetDestination(i % 2 ? Vec3(-2, 0, 3) : Vec3(-8, 0, -3));
            world.Frame(kFrame);
        }
        for (NavAgent* a : agents)
            out.push_back(a->transform().position());
        return out;
    };
    // Exact equality on purpose: a tolerance would hide small differences that grow as agents push
    // past each other.
    EXPECT_EQ(run(), run());
}

TEST_F(NavAgentTest, AKinematicBodyOnTheAgentsObjectGoesAlongForProbes) {
    NavAgent* agent = Spawn({-8, 0, 0});
    Object& o = agent->object();
    o.AddComponent<RigidBody>()->SetIsKinematic(true);
    o.AddComponent<SphereCollider>()->SetCenter({0, 0.5f, 0});
    ASSERT_TRUE(agent->SetDestination({-2, 0, 0}));
    Run(5);
    // Probes at the height of the sphere's centre and accepts only colliders of this object, so
    // other hits do not count.
    const auto at = [&](Vec3 p) {
        for (Collider* c : Physics::OverlapSphere(p + Vec3(0, 0.5f, 0), 0.1f))
            if (&c->object() == &o) return true;
        return false;
    };
    EXPECT_TRUE(at(o.transform().position()));
    // The start must be empty too, which shows that the collider itself moved with the transform.
    EXPECT_FALSE(at({-8, 0, 0}));
}

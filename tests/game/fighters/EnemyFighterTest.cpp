// The enemy template end to end: brain, agent, fighter body and rig in a real physics world on a
// real navmesh, through a knock-down and the standing up that follows.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Random.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/Registration.h"
#include "game/control/Enemy.h"
#include "game/control/Zone.h"
#include "game/fighters/EnemyInteractive.h"
#include "game/match/GameManager.h"
#include "game/match/Identity.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// A 20 x 20 m "Ground" floor under a navmesh, one zone away from the enemy's start, a match
// controller and one enemy from its template, at 30 frames per second.
class EnemyFighterTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        Physics::ResetSettings();
        RegisterAllComponents();
        Random::InitState(21);
        Object* arena = Object::Create("Arena");
        arena->AddComponent<NavMeshSurface>()->settings.agentRadius = 0.3f;
        Object* floor = Object::Create("Floor", arena);
        floor->tag = "Ground";
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
        Object* zone = Object::Create("Zone");
        zone->transform().SetPosition({4, 0, 4});
        zone->AddComponent<Zone>()->radius = 2;
        Object::Create("GameManager")->AddComponent<GameManager>();
        Object* root = Prefabs::Instantiate("EnemyFighter");
        ASSERT_NE(root, nullptr);
        root->transform().SetPosition({-3, 0.05f, -3});
        fighter = root->GetComponent<EnemyInteractive>();
        enemy = root->GetComponent<Enemy>();
        agent = root->GetComponent<NavAgent>();
        body = root->GetComponent<RigidBody>();
        ASSERT_TRUE(fighter && enemy && agent && body);
    }
    void TearDown() override { Physics::ResetSettings(); }
    void Frames(int n) { Step(n, 1.f / 30); }
    Object* tag() { return fighter->identity() ? &fighter->identity()->object() : nullptr; }

    EnemyInteractive* fighter = nullptr;
    Enemy* enemy = nullptr;
    NavAgent* agent = nullptr;
    RigidBody* body = nullptr;
};

TEST_F(EnemyFighterTest, AnEnemyHitWhileWalkingStopsAtOnceAndWalksOnOnlyAfterStandingUp) {
    Frames(30);
    ASSERT_EQ(GameManager::instance->fighters.size(), 1u);
    ASSERT_GT(glm::length(agent->velocity()), 0.5f) << "walking to its zone";
    ASSERT_NE(tag(), nullptr);
    EXPECT_TRUE(body->isKinematic()) << "upright: moved by its agent";

    fighter->AddForceExternal({0, 40, 20}, 15);
    EXPECT_EQ(enemy->state, Enemy::State::BeingAttack);
    EXPECT_FALSE(agent->enabled());
    EXPECT_FALSE(enemy->sight->activeSelf());
    EXPECT_FALSE(tag()->activeSelf());
    EXPECT_FALSE(body->isKinematic()) << "down: thrown by physics";
    EXPECT_FLOAT_EQ(body->mass(), 1.f);

    bool stoodUp = false;
    int frames = 0;
    for (; frames < 300 && enemy->state == Enemy::State::BeingAttack; ++frames) {
        stoodUp = stoodUp || fighter->walkingUp();
        EXPECT_FALSE(agent->enabled()) << "frame " << frames;
        EXPECT_FALSE(enemy->sight->activeSelf()) << "frame " << frames;
        Frames(1);
    }
    ASSERT_EQ(enemy->state, Enemy::State::Moving) << "never got up";
    EXPECT_TRUE(stoodUp) << "walked on before standing up, after " << frames << " frames";
    EXPECT_TRUE(agent->enabled());
    EXPECT_TRUE(enemy->sight->activeSelf());
    EXPECT_TRUE(tag()->activeSelf());
    EXPECT_TRUE(body->isKinematic()) << "upright again";
    EXPECT_FLOAT_EQ(body->mass(), 50.f);

    const Vec3 before = fighter->transform().position();
    Frames(30);
    EXPECT_GT(glm::length(fighter->transform().position() - before), 0.5f) << "walks again";
    EXPECT_TRUE(body->isKinematic());
}

} // namespace

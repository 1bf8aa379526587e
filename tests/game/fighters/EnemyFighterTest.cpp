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
#include "engine/physics/SphereCollider.h"
#include "game/Registration.h"
#include "game/control/Enemy.h"
#include "game/control/Zone.h"
#include "game/fighters/EnemyAnimation.h"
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

// The template's sight turns with the fighter: its right axis, the strike probe's direction, is
// where the enemy faces and walks. A fighter right in front is struck; one just as near beside or
// behind it is not (until the chase probe turns the enemy towards it).
TEST_F(EnemyFighterTest, TheStrikeProbeLooksWhereTheEnemyFacesAndStrikesOnlyWhatIsInFront) {
    using Interaction = AnimationController::InteractableState;
    auto* anim = fighter->GetComponentInChildren<EnemyAnimation>();
    ASSERT_NE(anim, nullptr);
    struct Case {
        const char* where;
        float ahead, aside;
        bool struck;
    };
    for (const Case c :
         {Case{"beside, on its right", 0, 0.7f, false}, Case{"beside, on its left", 0, -0.7f, false},
          Case{"behind", -0.7f, 0, false}, Case{"in front", 0.7f, 0, true}}) {
        Frames(20);
        ASSERT_GT(glm::length(agent->velocity()), 0.5f) << "walking to its zone";
        ASSERT_EQ(anim->interactiveState, Interaction::Default);
        const Vec3 facing = fighter->transform().forward();
        const Vec3 probe = enemy->sight->transform().right();
        EXPECT_GT(glm::dot(probe, facing), 0.99f) << "the probe points where the enemy faces";
        EXPECT_NEAR(probe.y, 0, 1e-3f) << "and lies flat";
        const Vec3 right = glm::normalize(glm::cross(Vec3(0, 1, 0), facing));
        Object* other = Object::Create("Other");
        other->transform().SetPosition(fighter->transform().position() + facing * c.ahead + right * c.aside +
                                       Vec3(0, 0.3f, 0));
        other->AddComponent<SphereCollider>()->SetRadius(0.3f);
        other->AddComponent<Interactive>();
        Frames(1);
        EXPECT_EQ(anim->interactiveState == Interaction::Attack, c.struck) << c.where;
        Object::DestroyImmediate(other);
        Frames(45); // the swing, if any, plays out
    }
}

} // namespace

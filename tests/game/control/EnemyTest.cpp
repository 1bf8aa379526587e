#include "game/control/Enemy.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/control/Zone.h"
#include "game/fighters/Character.h"
#include "game/fighters/EnemyAnimation.h"
#include "game/fighters/Interactive.h"
#include "game/match/UI.h"
#include "support/WorldFixture.h"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

using namespace engine;
using Movement = AnimationController::MovementState;
using Interaction = AnimationController::InteractableState;

namespace {

// Frames of 1/30 s. A 12 x 12 m floor with a navmesh and one zone; an enemy standing at the origin whose only
// collider sits well above its feet; its sight turned so that the strike probe points along world +X.
class EnemyTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        Random::InitState(3);
        Object* floor = Object::Create("Floor");
        floor->tag = "Ground";
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({12, 1, 12});
        floor->AddComponent<NavMeshSurface>();
        Object* zoneObject = Object::Create("Zone");
        zoneObject->transform().SetPosition({3, 0, 3});
        zoneObject->AddComponent<Zone>()->radius = 2;

        self = Object::Create("Enemy");
        self->AddComponent<RigidBody>()->SetIsKinematic(true);
        self->GetComponent<RigidBody>()->SetUseGravity(false);
        Object* torso = Object::Create("Torso", self);
        torso->transform().SetLocalPosition({0, 1.5f, 0});
        torso->AddComponent<SphereCollider>()->SetRadius(0.3f);
        agent = self->AddComponent<NavAgent>();
        anim = self->AddComponent<EnemyAnimation>();
        // The driver dresses the enemy in a random character; these tests want the bare fighter.
        for (Character* c : self->GetComponentsInChildren<Character>(true))
            Object::DestroyImmediate(&c->object());
        self->AddComponent<Interactive>();
        sight = Object::Create("Sight", self);
        enemy = self->AddComponent<Enemy>();
        enemy->sight = sight;
    }
    // A fighter (an Interactive with a sphere collider) standing at `at`.
    Interactive* Fighter(Vec3 at, const char* name = "Fighter") {
        Object* o = Object::Create(name);
        o->transform().SetPosition(at);
        o->AddComponent<SphereCollider>()->SetRadius(0.3f);
        return o->AddComponent<Interactive>();
    }
    Object* self = nullptr;
    Object* sight = nullptr;
    NavAgent* agent = nullptr;
    EnemyAnimation* anim = nullptr;
    Enemy* enemy = nullptr;
    /// The brain counts frames; the match runs at 30 per second.
    void Step(int frames = 1) { WorldTest::Step(frames, 1.f / 30); }
};

float Flat(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

} // namespace

TEST_F(EnemyTest, AtStartTheEnemyWalksToAPointOfAZone) {
    Step();
    EXPECT_LE(Flat(enemy->targetPostion, {3, 0, 3}), 2.f);
    EXPECT_EQ(enemy->zones.size(), 1u);
    EXPECT_EQ(anim->movementState, Movement::Walk);
    Step(30);
    EXPECT_GT(glm::length(self->transform().position()), 0.5f); // on its way
}

TEST_F(EnemyTest, ATargetWithinStopDistanceHorizontallyGetsANewRoamingPointWhateverTheHeight) {
    agent->speed = 0; // stands still
    Step();
    struct {
        float offset;
        bool newPoint;
    } cases[] = {{0.2f, true}, {0.25f, false}};
    for (const auto& c : cases) {
        const Vec3 target = self->transform().position() + Vec3(c.offset, 7, 0);
        enemy->targetPostion = target;
        Step();
        EXPECT_EQ(enemy->targetPostion != target, c.newPoint) << c.offset;
    }
}

TEST_F(EnemyTest, TheChaseProbeHeadsForANearbyFighterAndRestartsItsCooldownEvenWhenItFindsNone) {
    agent->speed = 0;
    Object* hand = Object::Create("Hand", self); // the enemy's own body part, well within reach
    hand->transform().SetLocalPosition({0.3f, 0.5f, 0});
    hand->AddComponent<SphereCollider>()->SetRadius(0.1f);
    Step(29); // the first probe waits for one second of real time
    EXPECT_EQ(enemy->lastAttackedTime, 0.f);
    Step(); // a probe that finds nothing: its own colliders never count
    const float first = enemy->lastAttackedTime;
    EXPECT_NEAR(first, 1.f, 1e-4f);
    const Vec3 roaming = enemy->targetPostion;
    Step(15); // within the cooldown: no probe
    EXPECT_EQ(enemy->lastAttackedTime, first);
    EXPECT_EQ(enemy->targetPostion, roaming);
    Interactive* other = Fighter({0.5f, 0.5f, -0.5f});
    Step(15);
    EXPECT_NEAR(enemy->lastAttackedTime, 2.f, 1e-4f);
    EXPECT_EQ(enemy->targetPostion, other->transform().position());
}

TEST_F(EnemyTest, TheStrikeProbeAttacksTheFirstFighterInItsWayUnlessThatOneIsAlreadyHit) {
    agent->speed = 0;
    Interactive* near = Fighter({0.5f, 0, 0}, "Near");
    Fighter({0.9f, 0, 0}, "Behind");
    near->interactiveState = Interactive::InteractiveState::BeingAttack;
    Step(5);
    EXPECT_EQ(anim->interactiveState, Interaction::Default); // and the one behind is not tried
    near->interactiveState = Interactive::InteractiveState::Default;
    Step();
    EXPECT_EQ(anim->interactiveState, Interaction::Attack);
}

TEST_F(EnemyTest, TheFighterAColliderBelongsToFollowsEveryChangeOfItsAncestry) {
    // The answer is remembered between probes: after each change, asked again (warm), it must be
    // what a fresh walk up the hierarchy gives.
    Interactive* a = Fighter({5, 0, 5}, "A");
    Interactive* b = Fighter({-5, 0, -5}, "B");
    Object* limb = Object::Create("Limb", &a->object());
    Collider* bone = limb->AddComponent<SphereCollider>();
    Object* hand = Object::Create("Hand", limb);
    Collider* fist = hand->AddComponent<SphereCollider>();
    Interactive* inner = nullptr;
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"as built", [] {}},
        {"re-parented to another fighter", [&] { limb->SetParent(&b->object()); }},
        {"asked again after a change elsewhere, then moved back",
         [&] {
             Object::Create("Elsewhere")->AddComponent<SphereCollider>();
             for (Collider* c : {bone, fist})
                 Enemy::FighterOf(*c); // still right: kept as right at the newer count
             limb->SetParent(&a->object());
         }},
        {"and to the other fighter again", [&] { limb->SetParent(&b->object()); }},
        {"a nearer owner added", [&] { inner = limb->AddComponent<Interactive>(); }},
        {"the nearer owner's object deactivated", [&] { limb->SetActive(false); }},
        {"and activated again", [&] { limb->SetActive(true); }},
        {"the nearer owner queued for destruction", [&] { Object::Destroy(inner); }},
        {"and gone at the end of the frame", [&] { Step(); }},
        {"its fighter's own component destroyed",
         [&] {
             Object::Destroy(b);
             Step();
         }},
    };
    for (const auto& [what, change] : changes) {
        for (Collider* c : {bone, fist})
            Enemy::FighterOf(*c); // remembered before the change
        change();
        for (Collider* c : {bone, fist})
            EXPECT_EQ(Enemy::FighterOf(*c), c->GetComponentInParent<Interactive>())
                << what << ", " << c->name();
    }
    EXPECT_EQ(Enemy::FighterOf(*a->GetComponent<Collider>()), a);
}

TEST_F(EnemyTest, AColliderThatNoLongerBelongsToAFighterIsNotStruck) {
    agent->speed = 0;
    Interactive* near = Fighter({0.5f, 0, 0}, "Near");
    Step(); // the probe has seen it as a fighter
    Object* body = &near->object();
    anim->ChangeInteractiveAnimation(Interaction::Default);
    Object::Destroy(near);
    Step(5);
    EXPECT_EQ(anim->interactiveState, Interaction::Default);
    body->AddComponent<Interactive>();
    Step();
    EXPECT_EQ(anim->interactiveState, Interaction::Attack);
}

TEST_F(EnemyTest, AfterStopMovingTheSightIsHiddenAndNothingIsStruckUntilResumeMoving) {
    agent->speed = 0;
    Step();
    enemy->StopMoving();
    EXPECT_FALSE(sight->activeSelf());
    EXPECT_FALSE(agent->enabled());
    Fighter({0.5f, 0, 0});
    Step(5);
    EXPECT_EQ(anim->interactiveState, Interaction::Default);
    const Vec3 before = enemy->targetPostion;
    enemy->ResumeMoving();
    EXPECT_TRUE(sight->activeSelf());
    EXPECT_TRUE(agent->enabled());
    EXPECT_NE(enemy->targetPostion, before);
    EXPECT_EQ(enemy->state, Enemy::State::Moving);
}

TEST_F(EnemyTest, StandingStillFifteenFramesTestsTheGroundBelow) {
    struct {
        const char* extraTag; // a second collider under the enemy, or none
        bool falls;
    } cases[] = {{nullptr, true}, {"Untagged", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extraTag ? c.extraTag : "floor only");
        Object* extra = nullptr;
        if (c.extraTag) {
            extra = Object::Create("Under");
            extra->tag = c.extraTag;
            extra->transform().SetPosition({0, -1.5f, 0});
            extra->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        }
        agent->speed = 0;
        auto* body = self->GetComponent<RigidBody>();
        body->SetIsKinematic(true);
        enemy->standFrame = 0;
        enemy->lastPos = self->transform().position();
        Step(14);
        EXPECT_EQ(enemy->standFrame, 14);
        EXPECT_TRUE(body->isKinematic());
        const Vec3 target = enemy->targetPostion;
        Step();
        EXPECT_EQ(enemy->standFrame, 0);
        EXPECT_EQ(!body->isKinematic(), c.falls);
        if (!c.falls) {
            EXPECT_NE(enemy->targetPostion, target); // a new roaming point instead
        }
        if (extra) Object::DestroyImmediate(extra);
    }
}

TEST_F(EnemyTest, OverCollidersThatAreNotGroundTheEnemyFalls) {
    agent->speed = 0;
    for (Object* o : {Object::Create("A"), Object::Create("B")}) {
        o->transform().SetPosition({0, -1.5f, 0});
        o->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    }
    Step();
    world.FindWithTag("Ground")->tag = "Untagged"; // three colliders below, none of them ground
    enemy->lastPos = self->transform().position();
    enemy->standFrame = 0;
    Step(15);
    EXPECT_FALSE(self->GetComponent<RigidBody>()->isKinematic());
    EXPECT_TRUE(self->GetComponent<RigidBody>()->useGravity());
}

TEST_F(EnemyTest, AnEnemyStrandedPastTheFloorsEdgeDropsInsteadOfStandingInTheAir) {
    // It stood up just past the edge (x = 6): a collider at its feet and the floor beside it make the
    // ground test see ground, but its agent cannot join the navmesh there and walk it back.
    Object* feet = Object::Create("Feet", self);
    feet->transform().SetLocalPosition({0, 0.2f, 0});
    feet->AddComponent<SphereCollider>()->SetRadius(0.3f);
    self->transform().SetPosition({6.6f, 0, 0});
    Step();
    ASSERT_TRUE(agent->enabled());
    ASSERT_FALSE(agent->isOnNavMesh());
    auto* body = self->GetComponent<RigidBody>();
    enemy->lastPos = self->transform().position();
    enemy->standFrame = 0;
    Step(15);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(body->useGravity());
}

TEST_F(EnemyTest, OnceTheMatchIsScoredTheBrainStops) {
    Object::Create("UI")->AddComponent<UI>();
    Step();
    UI::instance->CaculateScores({});
    ASSERT_TRUE(UI::instance->isFinished());
    agent->speed = 0;
    const Vec3 parked = self->transform().position();
    enemy->targetPostion = parked; // reached: a running brain would draw a new point
    Fighter({0.5f, 0, 0});         // and strike this one
    Step(5);
    EXPECT_EQ(enemy->targetPostion, parked);
    EXPECT_EQ(anim->interactiveState, Interaction::Default);
}

TEST(EnemyDeterminism, TheSameSeedGivesTheSameRoamingRunTwice) {
    auto run = [] {
        World world;
        Random::InitState(11);
        Object* floor = Object::Create("Floor");
        floor->tag = "Ground";
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({16, 1, 16});
        floor->AddComponent<NavMeshSurface>();
        for (Vec3 at : {Vec3(-4, 0, -4), Vec3(4, 0, 4)}) {
            Object* z = Object::Create("Zone");
            z->transform().SetPosition(at);
            z->AddComponent<Zone>()->radius = 3;
        }
        std::vector<Object*> enemies;
        for (int i = 0; i < 4; ++i) {
            Object* e = Object::Create("Enemy");
            e->transform().SetPosition({float(i) * 2 - 3, 0, 0});
            e->AddComponent<RigidBody>()->SetIsKinematic(true);
            e->AddComponent<SphereCollider>()->SetCenter({0, 0.5f, 0});
            e->AddComponent<NavAgent>()->acceleration = 20;
            e->AddComponent<EnemyAnimation>();
            e->AddComponent<Interactive>();
            e->AddComponent<Enemy>()->sight = Object::Create("Sight", e);
            enemies.push_back(e);
        }
        world.RunFrames(300, 1.f / 30);
        std::vector<Vec3> out;
        for (Object* e : enemies)
            out.push_back(e->transform().position());
        return out;
    };
    const auto first = run();
    EXPECT_EQ(first, run());
    for (const Vec3& p : first)
        EXPECT_GT(glm::length(p), 0.1f); // they did roam
}

// How the arenas play and look from their first frame: start points, poses, crowns, name tags, and
// how far a hit throws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/Registration.h"
#include "game/control/Enemy.h"
#include "game/fighters/Character.h"
#include "game/fighters/EnemyInteractive.h"
#include "game/fighters/HumanoidRig.h"
#include "game/fighters/Interactive.h"
#include "game/fighters/PlayerInteractive.h"
#include "game/match/Identity.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

const char* const kArenas[] = {"Game_0", "Game_1", "Game_2", "Game_3"};

// There is no shared world here: each test creates its own, and those that loop create one per
// arena or seed, so nothing carries over between rounds. The components are registered before any
// scene or prefab is loaded, and the fixed seed makes the random parts repeatable.
class ArenaFeelTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllComponents();
        Physics::ResetSettings();
        Random::InitState(3);
    }
    void TearDown() override { Physics::ResetSettings(); }
    testing_support::DataDirScope data;
};

std::vector<Interactive*> Fighters(World& w) {
    return w.FindObjectsOfType<Interactive>();
}

// How far sideways (0 hanging or swinging forward, 1 straight out to the side) the upper arm
// points, in the character's own frame.
float Sideways(Character& c, const char* bone) {
    // A depth-first walk with its own stack, starting at the character itself. It returns at the
    // first bone with the given name.
    std::vector<Transform*> stack{&c.transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->object().name == bone) {
            const Vec3 down = t->TransformDirection(Vec3(0, -1, 0));
            // Measured in the character's frame, so the way the fighter faces does not matter. The
            // absolute value lets left and right arms share one limit.
            return std::abs(c.transform().InverseTransformDirection(down).x);
        }
        for (size_t i = 0; i < t->object().childCount(); ++i)
            stack.push_back(&t->object().child(i)->transform());
    }
    return -1;
}

} // namespace

TEST_F(ArenaFeelTest, StartPointsAreApartOnTheFloorAndFaceTheMiddle) {
    for (const char* arena : kArenas) {
        World world;
        ASSERT_TRUE(SceneManager::LoadSceneNow(arena));
        std::vector<Vec3> at;
        Vec3 player(0);
        for (Interactive* f : Fighters(world)) {
            // Read before any frame has run, so these are the places stored in the scene and not
            // where the fighters have walked to.
            const Vec3 p = f->transform().position();
            if (f->GetComponent<PlayerInteractive>()) {
                player = p;
                EXPECT_GT(f->transform().forward().z, 0.99f) << arena << ": the player faces north";
            } else {
                at.push_back(p);
                // Facing the arena's middle.
                const Vec3 in = glm::normalize(Vec3(-p.x, 0, -p.z));
                // A dot product of 0.98 allows about 11 degrees off the line to the middle.
                EXPECT_GT(glm::dot(f->transform().forward(), in), 0.98f) << arena << " " << f->object().name;
            }
        }
        ASSERT_EQ(at.size(), 9u) << arena;
        for (size_t i = 0; i < at.size(); ++i) {
            EXPECT_GE(glm::length(at[i] - player), 4.5f) << arena << ": nobody starts near the player";
            for (size_t j = i + 1; j < at.size(); ++j)
                EXPECT_GE(glm::length(at[i] - at[j]), 2.2f) << arena << ": nobody within reach of anybody";
        }
        // The rays below need the scene's colliders in the physics world, so one frame runs first.
        // `at` still holds the starting places, even if the fighters move in it.
        world.Frame(1.f / 30);
        at.push_back(player);
        for (const Vec3& p : at) {
            // The ray starts 2 m above the point and is 3 m long, so it finds a surface up to 1 m
            // below the start point. A slab covering the point is hit at its top, which then fails
            // the height check.
            auto hit = Physics::Raycast(p + Vec3(0, 2, 0), Vec3(0, -1, 0), 3, 1);
            ASSERT_TRUE(hit) << arena;
            EXPECT_TRUE(hit->collider->object().CompareTag("Ground")) << arena << " at " << p.x << "," << p.z;
            EXPECT_LT(std::abs(hit->point.y - p.y), 0.1f) << arena << ": on the floor, not inside a slab";
        }
    }
}

TEST_F(ArenaFeelTest, FightersStandInTheirIdlePoseFromTheFirstFrameAndNeverSpreadTheirArms) {
    for (const char* arena : kArenas) {
        World world;
        ASSERT_TRUE(SceneManager::LoadSceneNow(arena));
        Time::SetTimeScale(1);
        for (int frame = 0; frame < 90; ++frame) {
            world.Frame(1.f / 30);
            for (Interactive* f : Fighters(world)) {
                std::vector<Character*> rigs;
                for (Character* c : f->object().GetComponentsInChildren<Character>())
                    rigs.push_back(c);
                ASSERT_EQ(rigs.size(), 1u) << arena << ": one character drawn, frame " << frame;
                Character& c = *rigs[0];
                if (frame == 0 && c.crown) {
                    EXPECT_FALSE(c.crown->activeSelf()) << "no crown before the lead is known";
                }
                // A fighter that has been knocked down is a ragdoll whose arms may point anywhere,
                // so only upright ones are judged.
                if (f->interactiveState != Interactive::InteractiveState::Default) continue;
                // The value is the sine of the angle away from the body's upright plane, so 0.8
                // allows about 53 degrees.
                for (const char* arm : {"UpperArm.L", "UpperArm.R"})
                    EXPECT_LT(Sideways(c, arm), 0.8f)
                        << arena << " " << f->object().name << " " << arm << " frame " << frame;
            }
        }
    }
}

TEST_F(ArenaFeelTest, AHitThrowsAStandingFighterSeveralMetresInAnArcAndItStopsWhereItLands) {
    // A hit adds a random spin, so the distances have to hold for several seeds and not just for
    // one lucky tumble.
    for (uint64_t seed : {1u, 2u, 3u}) {
        World world;
        Physics::ResetSettings();
        Random::InitState(seed);
        Object* floor = Object::Create("Floor");
        floor->tag = "Ground";
        // The box is 1 m thick and centred at -0.5, which puts its top at height 0.
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
        Object* v = Prefabs::Instantiate("EnemyFighter");
        // With its control switched off the enemy neither walks nor fights, so all the travel
        // measured comes from the hit.
        v->GetComponent<Enemy>()->SetEnabled(false);
        auto* victim = v->GetComponent<Interactive>();
        Object* a = Object::Create("Attacker");
        a->transform().SetPosition({0, 0, -1});
        auto* attacker = a->AddComponent<Interactive>();
        // Half a second, enough for the fighter's delayed start-up to finish before the hit.
        world.RunFrames(15, 1.f / 30);
        RigidBody* hips = victim->character()->rigidbodies().front().get();
        const Vec3 start = hips->transform().position();
        victim->BeingAttack(attacker);
        float lift = 0, slide = 0;
        int frames = 0;
        // Allows 300 frames, or 10 s. On running out, the last test still increments the counter
        // and leaves it at 301, so the assertion after the loop fails.
        while (victim->interactiveState != Interactive::InteractiveState::Default && frames++ < 300) {
            world.Frame(1.f / 30);
            lift = std::max(lift, hips->transform().position().y - start.y);
            // Overwritten only while the hips move freely. Once they turn kinematic for standing
            // up it keeps the last value, which is the sliding speed just before the fighter rose.
            if (!hips->isKinematic()) slide = glm::length(Vec3(hips->velocity().x, 0, hips->velocity().z));
        }
        ASSERT_LT(frames, 300) << "stood up again";
        const Vec3 end = hips->transform().position();
        const float travel = glm::length(Vec3(end.x - start.x, 0, end.z - start.z));
        EXPECT_GT(travel, 3.2f) << seed << ": far enough to carry a fighter over an edge";
        EXPECT_LT(travel, 6.5f) << seed;
        EXPECT_GT(end.z - start.z, 2.5f) << seed << ": along the attacker's facing";
        EXPECT_GT(lift, 0.4f) << seed << ": a visible arc";
        EXPECT_LT(slide, 0.6f) << seed << ": lying still, not sliding, when it stands up";
    }
}

TEST_F(ArenaFeelTest, ANameTagBehindANearerOneFadesAndComesBackWhenClear) {
    World world;
    Object* cam = Object::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 10, -10});
    // From 10 m up and 10 m back, a pitch of 45 degrees aims the camera straight at the origin,
    // where the nearer enemy stands.
    cam->transform().SetEulerAngles({45, 0, 0});
    cam->AddComponent<Camera>();
    auto enemy = [](Vec3 at) {
        Object* o = Prefabs::Instantiate("EnemyFighter");
        o->transform().SetPosition(at);
        o->GetComponent<Enemy>()->SetEnabled(false);
        return o;
    };
    Object* near = enemy({0, 0, 0});
    Object* far = enemy({0.3f, 0, 1.2f}); // just behind it as the camera sees them
    Object* apart = enemy({5, 0, 0});
    // One second of frames gives the tags time to fade before they are read.
    world.RunFrames(30, 1.f / 30);
    Identity* n = near->GetComponentInChildren<Identity>();
    Identity* f = far->GetComponentInChildren<Identity>();
    Identity* a = apart->GetComponentInChildren<Identity>();
    EXPECT_FLOAT_EQ(n->visibility(), 1.f);
    EXPECT_LT(f->visibility(), 0.3f);
    EXPECT_FLOAT_EQ(a->visibility(), 1.f);
    EXPECT_LT(f->playerName->DrawColor().a, 0.3f) << "the name itself fades";
    // Moved 4 m to the other side, the far enemy is clear of both other tags, so its own has to
    // come back.
    far->transform().SetPosition({-4, 0, 1.2f});
    world.RunFrames(30, 1.f / 30);
    EXPECT_GT(f->visibility(), 0.95f);
}

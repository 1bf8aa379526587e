/*
 * Checks two small helpers of the enemies: Zone, which draws roaming points around its object, and
 * EnemyVision, which keeps turning its object's right axis in the horizontal plane.
 */
#include "game/control/EnemyVision.h"
#include "game/control/Zone.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "support/WorldFixture.h"

#include <cmath>

using namespace engine;

using ZoneTest = testing_support::WorldTest;

TEST_F(ZoneTest, RoamingPointsLieFlatInsideTheZoneAndCrowdTowardsItsCentre) {
    // A fixed seed makes the sampled average below the same on every run.
    Random::InitState(7);
    Object* o = Object::Create("Zone");
    o->transform().SetPosition({3, 1.5f, -2});
    Zone* zone = o->AddComponent<Zone>();
    zone->radius = 4;
    double sum = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        const Vec3 p = zone->GetRandomRadius();
        ASSERT_EQ(p.y, 1.5f);
        // The horizontal distance from the zone's centre at x = 3, z = -2; dividing it by the
        // radius of 4 makes the average comparable with the ratio below.
        const float d = std::hypot(p.x - 3, p.z + 2);
        ASSERT_LE(d, 4.f + 1e-4f);
        sum += d / 4;
    }
    // A ball's points seen from above lie at 3 pi / 16 = 0.589 of the radius on average; a uniform
    // disc would give 2/3.
    EXPECT_NEAR(sum / n, 0.589, 0.02);
}

using EnemyVisionTest = testing_support::WorldTest;

TEST_F(EnemyVisionTest, TheRightAxisTurnsFlatFromPlusXTowardsPlusZInWorldSpace) {
    Object* fighter = Object::Create("Fighter");
    fighter->transform().SetEulerAngles({0, 135, 0}); // the fighter's facing must not matter
    Object* sight = Object::Create("Sight", fighter);
    auto* vision = sight->AddComponent<EnemyVision>();
    vision->rotateSpeed = 90;
    struct {
        int frames;
        Vec3 right;
    } cases[] = {{1, {1, 0, 0}}, {60, {0, 0, 1}}, {60, {-1, 0, 0}}};
    float expectedAngle = 0;
    for (const auto& c : cases) {
        Step(c.frames);
        // The angle adds up over the cases at 1.5 degrees per frame: 1.5, then 91.5, then 181.5.
        expectedAngle += 90.f * float(c.frames) / 60.f;
        EXPECT_NEAR(vision->lastRotation, expectedAngle, 1e-3f);
        const Vec3 r = sight->transform().right();
        EXPECT_NEAR(r.y, 0.f, 1e-4f);
        EXPECT_NEAR(r.x, std::cos(glm::radians(expectedAngle)), 1e-3f);
        EXPECT_NEAR(r.z, std::sin(glm::radians(expectedAngle)), 1e-3f);
    }
}

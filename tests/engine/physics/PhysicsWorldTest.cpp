// The Bullet back-end, driven directly: a small world with a floor, stepped by hand.
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

using namespace engine;

namespace {

// Drives a PhysicsWorld directly: small helpers describe shapes and poses, the fixture adds a
// floor, and the tests create bodies, step the world and read back poses, velocities, contacts or
// query results. A second fixture fills the world with varied shapes and runs queries both with
// shortcuts and along Bullet's own paths, taking the latter as the reference. The shortcut switch
// is static and shared by all worlds, so that fixture turns it back on when a test ends. Random
// scenes come from a fixed seed, and totals of hits show that the comparisons were not of empty
// answers.
ShapeSettings Box(Vec3 size) {
    ShapeSettings s;
    s.type = ShapeType::Box;
    s.size = size;
    return s;
}

ShapeSettings Sphere(float r) {
    ShapeSettings s;
    s.type = ShapeType::Sphere;
    s.radius = r;
    return s;
}

ShapeSettings Capsule(float r, float h, int dir = 1) {
    ShapeSettings s;
    s.type = ShapeType::Capsule;
    s.radius = r;
    s.height = h;
    s.direction = dir;
    return s;
}

// The quaternion takes w first, so (1, 0, 0, 0) is no rotation.
Pose At(Vec3 p) {
    return Pose{p, Quat(1, 0, 0, 0)};
}

// Each test gets its own world, and the floor is the first shape made in it. It therefore has the
// lowest id, which the contact tests rely on when they expect it as the first of a pair.
struct PhysicsFixture : ::testing::Test {
    PhysicsWorld w;
    PhysicsShape* floor = nullptr;

    // The slab is 1 m thick and centred at -0.5, so the ground level in these tests is y = 0.
    void SetUp() override { floor = w.CreateShape(nullptr, Box({20, 1, 20}), At({0, -0.5f, 0}), 0, false); }

    // The shape is placed at the body's origin, so the body's position is the centre of the box.
    PhysicsBody* DynamicBox(Vec3 pos, Vec3 size = Vec3(1), float mass = 1, int layer = 0) {
        BodySettings bs;
        bs.pose = At(pos);
        bs.mass = mass;
        PhysicsBody* b = w.CreateBody(bs);
        w.CreateShape(b, Box(size), Pose{}, layer, false);
        return b;
    }

    void Run(int steps, float dt = 0.02f) {
        for (int i = 0; i < steps; ++i)
            w.Step(dt);
    }
};

TEST_F(PhysicsFixture, FallingBoxComesToRestOnTheFloor) {
    PhysicsBody* b = DynamicBox({0, 3, 0});
    // The steps make 3 s; the fall of 2.5 m takes about 0.7 s and the rest is for settling, so the
    // speed has died down as well.
    Run(150);
    EXPECT_NEAR(w.BodyPose(b).position.y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(w.Velocity(b)), 0.f, 0.05f);
}

TEST_F(PhysicsFixture, BodyPivotStaysAtTheObjectWhenTheColliderIsOffset) {
    BodySettings bs;
    bs.pose = At({0, 2, 0});
    PhysicsBody* b = w.CreateBody(bs);
    w.CreateShape(b, Box(Vec3(1)), At({0, 1, 0}), 0, false); // collider centred 1 m above the pivot
    // The centre of mass follows the collider: pivot at 2 plus an offset of 1 gives 3. Body poses
    // are still given and read at the pivot.
    EXPECT_NEAR(w.WorldCenterOfMass(b).y, 3.f, 1e-5f);
    Run(150);
    // The box's bottom rests on the floor, so the pivot is 0.5 m below the floor top.
    EXPECT_NEAR(w.BodyPose(b).position.y, -0.5f, 0.02f);
}

TEST_F(PhysicsFixture, KinematicBodyMovesToItsPoseAndPushesDynamicBodies) {
    BodySettings bs;
    bs.pose = At({-3, 0.5f, 0});
    bs.isKinematic = true;
    PhysicsBody* k = w.CreateBody(bs);
    w.CreateShape(k, Box(Vec3(1)), Pose{}, 0, false);
    PhysicsBody* d = DynamicBox({0, 0.5f, 0});
    // The dynamic box settles on the floor first, so its later movement along x comes from the
    // push.
    Run(20);
    for (int i = 0; i < 60; ++i) {
        // The pose is set before the step that carries it out. With i + 1 the last one is -3 +
        // 0.05 * 60 = 0, the place checked below.
        w.SetBodyPose(k, At({-3 + 0.05f * float(i + 1), 0.5f, 0}));
        w.Step(0.02f);
    }
    EXPECT_NEAR(w.BodyPose(k).position.x, 0.f, 1e-5f);
    // The velocity is derived from the change of pose: 0.05 m in 0.02 s is 2.5 m/s.
    EXPECT_NEAR(w.Velocity(k).x, 2.5f, 0.01f); // velocity follows the scripted motion
    // Two half widths put the pushed box near x = 1 when the kinematic one stops at 0.
    EXPECT_GT(w.BodyPose(d).position.x, 0.9f); // pushed ahead of the kinematic box
}

TEST_F(PhysicsFixture, SwitchingKinematicAndDynamicKeepsThePoseAndStopsTheBody) {
    PhysicsBody* b = DynamicBox({0, 5, 0});
    Run(20);
    // After 0.4 s the box is in mid-air and moving, so the switch has both a height to keep and a
    // speed to drop.
    float y = w.BodyPose(b).position.y;
    w.SetKinematic(b, true);
    Run(50);
    EXPECT_FLOAT_EQ(w.BodyPose(b).position.y, y); // no gravity on a kinematic body
    // The comparison is exact: a body that has become kinematic and is not moved must report no
    // velocity at all.
    EXPECT_EQ(glm::length(w.Velocity(b)), 0.f);
    w.SetKinematic(b, false);
    // The speed of the earlier fall must not come back on release.
    EXPECT_EQ(glm::length(w.Velocity(b)), 0.f); // starts at rest again
    Run(150);
    EXPECT_NEAR(w.BodyPose(b).position.y, 0.5f, 0.02f);
}

TEST_F(PhysicsFixture, ForceModesChangeVelocityAsDocumented) {
    // For a push of 10 on 2 kg the four modes give 0.1, 0.2, 5 and 10 m/s. The first two are
    // spread over the step and scale with its length; mass divides the push in Force and Impulse
    // alone.
    struct Case {
        ForceMode mode;
        float expected; // velocity after one 0.02 s step of a 2 kg body pushed with 10 along x
    } cases[] = {
        {ForceMode::Force, 10.f / 2.f * 0.02f},
        {ForceMode::Acceleration, 10.f * 0.02f},
        {ForceMode::Impulse, 10.f / 2.f},
        {ForceMode::VelocityChange, 10.f},
    };
    for (const Case& c : cases) {
        BodySettings bs;
        bs.pose = At({0, 10, 0});
        bs.mass = 2;
        // Gravity is off so that the push is the sole cause of motion.
        bs.useGravity = false;
        bs.angularDrag = 0;
        PhysicsBody* b = w.CreateBody(bs);
        w.CreateShape(b, Sphere(0.5f), Pose{}, 0, false);
        w.AddForce(b, {10, 0, 0}, c.mode);
        // A continuous force waits for the next step; an impulse has acted already.
        const bool continuous = c.mode == ForceMode::Force || c.mode == ForceMode::Acceleration;
        // The pending value is a force, so an acceleration shows up multiplied by the mass: 0.2 /
        // 0.02 * 2 = 20, and 0.1 / 0.02 * 2 = 10 for a plain force.
        EXPECT_NEAR(w.PendingForce(b).x, continuous ? c.expected / 0.02f * 2.f : 0.f, 1e-4f) << int(c.mode);
        w.Step(0.02f);
        EXPECT_EQ(w.PendingForce(b), Vec3(0)) << int(c.mode);
        EXPECT_NEAR(w.Velocity(b).x, c.expected, 1e-4f) << int(c.mode);
        w.Step(0.02f); // a continuous force lasts one step only
        EXPECT_NEAR(w.Velocity(b).x, c.expected, 1e-4f) << int(c.mode);
        // The body goes before the next case puts another in the same place, where the two would
        // collide.
        w.DestroyBody(b);
    }
}

TEST_F(PhysicsFixture, ForceAtAnOffsetPointSpinsUnlessRotationIsFrozen) {
    for (bool freeze : {false, true}) {
        BodySettings bs;
        bs.pose = At({0, 10, 0});
        bs.useGravity = false;
        bs.freezeRotation = freeze;
        PhysicsBody* b = w.CreateBody(bs);
        w.CreateShape(b, Box(Vec3(1)), Pose{}, 0, false);
        // The point is 1 m above the centre, so an impulse of 5 along z also gives an angular
        // impulse of 5 about +x.
        w.AddForceAtPosition(b, {0, 0, 5}, {0, 11, 0}, ForceMode::Impulse);
        w.AddTorque(b, {0, 3, 0}, ForceMode::Impulse);
        EXPECT_EQ(w.PendingTorque(b), Vec3(0)); // impulses act at once
        w.Step(0.02f);
        // Freezing rotation takes nothing from the linear part: the speed along z is 5 in both
        // passes.
        EXPECT_NEAR(w.Velocity(b).z, 5.f, 1e-4f);
        if (freeze)
            EXPECT_EQ(glm::length(w.AngularVelocity(b)), 0.f);
        else {
            EXPECT_GT(w.AngularVelocity(b).x, 1.f); // pushed above the centre: tips forward about +x
            EXPECT_GT(w.AngularVelocity(b).y, 1.f);
        }
        w.DestroyBody(b);
    }
}

TEST_F(PhysicsFixture, DragSlowsABodyByOneOverOnePlusDragTimesStep) {
    BodySettings bs;
    bs.pose = At({0, 10, 0});
    bs.useGravity = false;
    bs.drag = 5;
    PhysicsBody* b = w.CreateBody(bs);
    w.CreateShape(b, Sphere(0.5f), Pose{}, 0, false);
    w.SetVelocity(b, {10, 0, 0});
    w.Step(0.02f);
    // The result is 10 / 1.1, about 9.091. Subtracting drag times step would give 9.0 and
    // exponential decay 9.048, both outside the tolerance.
    EXPECT_NEAR(w.Velocity(b).x, 10.f / (1.f + 5.f * 0.02f), 1e-3f);
}

TEST_F(PhysicsFixture, RaycastReturnsTheNearestShapeOnTheMaskedLayers) {
    // The near faces lie at z = 1 for the trigger, 2.5 for the shape on layer 9 and 5.5 for the
    // far box; these are the distances expected below.
    PhysicsShape* nine = w.CreateShape(nullptr, Box(Vec3(1)), At({0, 0.5f, 3}), 9, false);
    PhysicsShape* far = w.CreateShape(nullptr, Box(Vec3(1)), At({0, 0.5f, 6}), 0, false);
    PhysicsShape* trigger = w.CreateShape(nullptr, Box(Vec3(1)), At({0, 0.5f, 1.5f}), 0, true);
    struct Case {
        LayerMask mask;
        bool triggers;
        PhysicsShape* expected;
        float distance;
    } cases[] = {
        {1u, false, far, 5.5f},
        {1u, true, trigger, 1.f},
        {AllLayers, false, nine, 2.5f},
        {AllLayers & ~1u, true, nine, 2.5f},
    };
    for (const Case& c : cases) {
        // The direction has length 2, yet distances come back in metres: the query normalises it.
        auto hit = w.Raycast({0, 0.5f, 0}, {0, 0, 2}, 100, c.mask, c.triggers);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->shape, c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.z, -1.f, 1e-3f);
        EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
    }
    // The nearest solid face is 2.5 away, past the length of 2.
    EXPECT_FALSE(w.Raycast({0, 0.5f, 0}, {0, 0, 1}, 2.f, AllLayers, false).has_value()); // too short
    // A zero direction cannot be normalised and must count as no hit.
    EXPECT_FALSE(w.Raycast({0, 0.5f, 0}, {0, 0, 0}, 100, AllLayers, true).has_value());  // no direction
    EXPECT_EQ(w.Raycast({0, 0.5f, 0}, {0, -1, 0}, 1, 1u, false)->shape, floor);
}

TEST_F(PhysicsFixture, SphereCastAllListsStartOverlapsFirstThenHitsByDistance) {
    PhysicsShape* start = w.CreateShape(nullptr, Sphere(0.5f), At({0, 5, 0.2f}), 0, false);
    // This box is made before the nearer one, so the list is in order only if it is sorted by
    // distance and not by creation.
    PhysicsShape* c = w.CreateShape(nullptr, Box(Vec3(1)), At({0, 5, 4}), 0, false);
    PhysicsShape* b = w.CreateShape(nullptr, Box(Vec3(1)), At({0, 5, 2}), 0, false);
    // The twins fill the same space and stand at x = 2, out of the way of the first sweep.
    PhysicsShape* twinLow = w.CreateShape(nullptr, Box(Vec3(1)), At({2, 5, 6}), 0, false);
    PhysicsShape* twinHigh = w.CreateShape(nullptr, Box(Vec3(1)), At({2, 5, 6}), 0, false);
    auto hits = w.SphereCastAll({0, 5, 0}, 0.25f, {0, 0, 1}, 5, AllLayers, false);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].shape, start);
    EXPECT_EQ(hits[0].distance, 0.f);
    // A shape touched at the start has no point of impact: its point is left at zero, its distance
    // is 0 and its normal faces against the sweep.
    EXPECT_EQ(hits[0].point, Vec3(0.f));
    EXPECT_EQ(hits[0].normal, Vec3(0, 0, -1));
    EXPECT_EQ(hits[1].shape, b);
    // The distance is how far the sphere's centre travels: the face at 1.5 less the radius of
    // 0.25. The next box is likewise 3.5 - 0.25 = 3.25.
    EXPECT_NEAR(hits[1].distance, 1.25f, 0.02f);
    EXPECT_EQ(hits[2].shape, c);
    EXPECT_NEAR(hits[2].distance, 3.25f, 0.02f);

    auto twins = w.SphereCastAll({2, 5, 0}, 0.25f, {0, 0, 1}, 10, AllLayers, false);
    ASSERT_EQ(twins.size(), 2u); // equal distances: lower id (created first) first
    EXPECT_EQ(twins[0].shape, twinLow);
    EXPECT_EQ(twins[1].shape, twinHigh);
}

TEST_F(PhysicsFixture, OverlapsReturnEachShapeOnceInCreationOrder) {
    PhysicsShape* a = w.CreateShape(nullptr, Sphere(0.3f), At({0.25f, 3, 0}), 0, false);
    // The settings are filled by position: pose, mass, kinematic. Being kinematic, the body stays
    // where it is put.
    PhysicsBody* body = w.CreateBody(BodySettings{At({0, 3, 0.5f}), 1, true});
    PhysicsShape* b1 = w.CreateShape(body, Box(Vec3(0.4f)), At({0, 0, 0}), 9, false);
    // Both shapes belong to one body and overlap each other, yet each must be listed by itself and
    // once.
    PhysicsShape* b2 = w.CreateShape(body, Box(Vec3(0.4f)), At({0, 0, 0.2f}), 9, false);
    PhysicsShape* far = w.CreateShape(nullptr, Sphere(0.3f), At({3, 3, 0}), 0, false);
    auto all = w.OverlapSphere({0, 3, 0}, 1, AllLayers, true);
    EXPECT_EQ(all, (std::vector<PhysicsShape*>{a, b1, b2}));
    EXPECT_EQ(w.OverlapSphere({0, 3, 0}, 1, 1u << 9, true), (std::vector<PhysicsShape*>{b1, b2}));
    // The same question again must give the same answer, whatever the first query left behind in
    // the world.
    EXPECT_EQ(w.OverlapSphere({0, 3, 0}, 1, 1u << 9, true), (std::vector<PhysicsShape*>{b1, b2}));

    // A long thin box: misses `far` when unrotated, reaches it turned 90 degrees about y.
    Vec3 half(0.1f, 0.1f, 3.f);
    auto straight = w.OverlapBox({0, 3, 0}, half, Quat(1, 0, 0, 0), 1u, true);
    EXPECT_EQ(straight, (std::vector<PhysicsShape*>{a}));
    // Turned by 90 degrees the 3 m half length points along x and reaches x = 3, inside the far
    // sphere, which begins at 2.7.
    auto turned = w.OverlapBox({0, 3, 0}, half, math::AngleAxis(90, {0, 1, 0}), 1u, true);
    EXPECT_EQ(turned, (std::vector<PhysicsShape*>{a, far}));
}

TEST_F(PhysicsFixture, DisabledShapesAreIgnoredByQueriesAndCollisions) {
    PhysicsShape* wall = w.CreateShape(nullptr, Box(Vec3(1)), At({0, 0.5f, 3}), 0, false);
    w.SetShapeEnabled(wall, false);
    // No step is run after the switch, so queries have to honour it at once, and again when the
    // shape is enabled.
    EXPECT_FALSE(w.Raycast({0, 0.5f, 0}, {0, 0, 1}, 10, AllLayers, true).has_value());
    w.SetShapeEnabled(wall, true);
    EXPECT_EQ(w.Raycast({0, 0.5f, 0}, {0, 0, 1}, 10, AllLayers, true)->shape, wall);

    PhysicsBody* b = DynamicBox({0, 2, 0});
    w.SetShapeEnabled(floor, false);
    Run(50);
    EXPECT_LT(w.BodyPose(b).position.y, 0.f); // fell through
}

TEST_F(PhysicsFixture, LayerMatrixDecidesWhichLayersCollide) {
    auto m = w.CollisionMatrix();
    // Both directions of the pair are cleared, which keeps the matrix symmetric.
    m[0] &= ~(1u << 9);
    m[9] &= ~1u;
    w.SetCollisionMatrix(m);
    PhysicsBody* ghost = DynamicBox({0, 2, 0}, Vec3(1), 1, 9);
    // The box on layer 8 is the control: its pair with layer 0 is untouched and it lands as usual.
    PhysicsBody* solid = DynamicBox({3, 2, 0}, Vec3(1), 1, 8);
    Run(60);
    EXPECT_LT(w.BodyPose(ghost).position.y, 0.f);
    EXPECT_NEAR(w.BodyPose(solid).position.y, 0.5f, 0.02f);
    // Queries ignore the matrix: only the mask counts.
    EXPECT_TRUE(
        w.Raycast(w.BodyPose(ghost).position + Vec3(0, 5, 0), {0, -1, 0}, 10, 1u << 9, false).has_value());
}

TEST_F(PhysicsFixture, ContactIsReportedOncePerNewPairWithApproachVelocity) {
    PhysicsBody* b = DynamicBox({0, 2.5f, 0});
    std::vector<ContactEvent> events;
    for (int i = 0; i < 100; ++i) {
        w.Step(0.02f);
        // The list covers the latest step, so it is read after each one to collect all events.
        for (auto& e : w.NewContacts())
            events.push_back(e);
    }
    // The box touches the floor in dozens of steps, but an unbroken contact is reported when it
    // begins and not again.
    ASSERT_EQ(events.size(), 1u);
    const ContactEvent& e = events[0];
    EXPECT_EQ(e.a, floor); // lower id first
    EXPECT_EQ(w.ShapeBody(e.b), b);
    EXPECT_FALSE(e.points.empty());
    EXPECT_NEAR(e.points[0].normal.y, -1.f, 1e-3f); // from b (the box above) towards a (the floor)
    // Fallen 2 m: about sqrt(2 g h) = 6.3 m/s downwards, relative to the floor.
    EXPECT_NEAR(e.relativeVelocity.y, -6.3f, 0.4f);

    // Lifted off and dropped again: a new pair.
    w.SetBodyPose(b, At({0, 2, 0}));
    int again = 0;
    for (int i = 0; i < 100; ++i) {
        w.Step(0.02f);
        again += int(w.NewContacts().size());
    }
    EXPECT_EQ(again, 1);
}

TEST_F(PhysicsFixture, ContactsOfOneStepComeSortedByPair) {
    std::vector<PhysicsBody*> boxes;
    // The boxes stand at x = -3, -1, 1 and 3, clear of each other, and begin 1 cm inside the
    // floor, so all four contacts arise in the first step.
    for (int i = 0; i < 4; ++i)
        boxes.push_back(DynamicBox({float(i) * 2 - 3, 0.49f, 0}));
    w.Step(0.02f);
    const auto& ev = w.NewContacts();
    ASSERT_EQ(ev.size(), 4u);
    for (size_t i = 0; i < ev.size(); ++i) {
        EXPECT_EQ(ev[i].a, floor);
        // The floor is the lower id in all four pairs, so the order among them is that of the
        // other shape, which is the order of creation.
        EXPECT_EQ(w.ShapeBody(ev[i].b), boxes[i]);
    }
}

TEST_F(PhysicsFixture, TriggerShapesDoNotCollideOrReport) {
    // The zone covers heights 0.5 to 1.5. The box falls through it and comes to rest with its
    // upper half still inside, and neither may produce a report.
    PhysicsShape* zone = w.CreateShape(nullptr, Box({4, 1, 4}), At({0, 1, 0}), 0, true);
    PhysicsBody* b = DynamicBox({0, 3, 0});
    int reports = 0;
    for (int i = 0; i < 120; ++i) {
        w.Step(0.02f);
        for (auto& e : w.NewContacts())
            reports += int(e.a == zone || e.b == zone);
    }
    EXPECT_EQ(reports, 0);
    EXPECT_NEAR(w.BodyPose(b).position.y, 0.5f, 0.02f); // fell through the trigger onto the floor
}

TEST_F(PhysicsFixture, CompoundChildShapesMoveWithTheirBody) {
    BodySettings bs;
    bs.pose = At({0, 3, 0});
    bs.useGravity = false;
    PhysicsBody* body = w.CreateBody(bs);
    w.CreateShape(body, Capsule(0.3f, 1.8f), At({0, 0.9f, 0}), 9, false);
    PhysicsShape* hand = w.CreateShape(body, Sphere(0.1f), At({0.6f, 1.2f, 0}), 0, false);
    // One metre per second for 50 steps of 0.02 s moves the body 1 m along x.
    w.SetVelocity(body, {1, 0, 0});
    Run(50);
    Vec3 p = w.BodyPose(body).position;
    EXPECT_NEAR(p.x, 1.f, 1e-3f);
    // The probe is placed relative to the pose read back, at the hand's offset, and sees layer 0
    // alone, so the capsule on layer 9 cannot answer for the hand.
    auto found = w.OverlapSphere(p + Vec3(0.6f, 1.2f, 0), 0.05f, 1u, true);
    EXPECT_EQ(found, (std::vector<PhysicsShape*>{hand}));
    auto ray = w.Raycast(p + Vec3(0, 0.9f, -3), {0, 0, 1}, 10, 1u << 9, false);
    ASSERT_TRUE(ray.has_value());
    // The ray starts 3 m from the capsule's axis, and its radius of 0.3 leaves 2.7.
    EXPECT_NEAR(ray->distance, 2.7f, 0.01f);
}

TEST_F(PhysicsFixture, ABodyWithATriggerShapeIsStillSeenThroughItsSolidShape) {
    BodySettings bs;
    bs.pose = At({0, 3, 0});
    bs.useGravity = false;
    PhysicsBody* body = w.CreateBody(bs);
    // The trigger is at the body's origin and the solid shape 1 m further along z, so they do not
    // overlap and the order in which a query meets them is plain.
    PhysicsShape* zone = w.CreateShape(body, Box(Vec3(0.4f)), At({0, 0, 0}), 0, true);
    PhysicsShape* solid = w.CreateShape(body, Box(Vec3(0.4f)), At({0, 0, 1}), 0, false);
    // Each query along the body's length meets the trigger first, then the solid shape.
    for (bool triggers : {false, true}) {
        SCOPED_TRACE(triggers);
        auto ray = w.Raycast({0, 3, -2}, {0, 0, 1}, 10, 1u, triggers);
        ASSERT_TRUE(ray.has_value());
        // With triggers hidden the query must go on to the solid shape rather than drop the whole
        // body.
        EXPECT_EQ(ray->shape, triggers ? zone : solid);
        auto sweep = w.SphereCastAll({0, 3, -2}, 0.1f, {0, 0, 1}, 10, 1u, triggers);
        ASSERT_EQ(sweep.size(), triggers ? 2u : 1u);
        EXPECT_EQ(sweep.back().shape, solid);
        // The half length of 1 around z = 0.5 covers -0.5 to 1.5, which takes in both shapes.
        auto overlap = w.OverlapBox({0, 3, 0.5f}, {0.1f, 0.1f, 1}, Quat(1, 0, 0, 0), 1u, triggers);
        EXPECT_EQ(overlap,
                  triggers ? (std::vector<PhysicsShape*>{zone, solid}) : (std::vector<PhysicsShape*>{solid}));
    }
    // Started inside the trigger: reported at distance 0, then the solid shape by its distance.
    auto inside = w.SphereCastAll({0, 3, 0}, 0.1f, {0, 0, 1}, 5, 1u, true);
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0].shape, zone);
    EXPECT_EQ(inside[0].distance, 0.f);
    EXPECT_EQ(inside[1].shape, solid);
    // The solid's near face is at 1 - 0.2 = 0.8, and the sphere's radius of 0.1 makes that 0.7.
    EXPECT_NEAR(inside[1].distance, 0.7f, 0.02f);
}

// Turned, scaled, thin, mesh and compound shapes, static and on bodies, some of them triggers, for
// comparing the queries' shortcuts with Bullet's own paths.
struct QueryShortcutScene : PhysicsFixture {
    // Kept as members because Shuffle moves them between queries; the remaining shapes of the
    // scene stay where SetUp puts them.
    PhysicsBody* fighter = nullptr;
    PhysicsBody* crate = nullptr;
    PhysicsBody* ball = nullptr; // dynamic: moved by hand, its bounds wait for the next step
    // A fixed starting value makes the sequence the same on each run, so a failing index can be
    // reproduced.
    uint32_t seed = 12345;

    void SetUp() override {
        PhysicsFixture::SetUp();
        ShapeSettings thin = Box({2, 0.05f, 1});
        ShapeSettings scaledBox = Box({1, 1, 1});
        scaledBox.scale = {1.5f, 0.5f, 2};
        ShapeSettings scaledCapsule = Capsule(0.3f, 1.8f, 1);
        scaledCapsule.scale = {1.2f, 1.1f, 1.2f};
        auto mesh = std::make_shared<TriangleMesh>();
        mesh->vertices = {{0, 0, 0}, {1.5f, 0, 0}, {0, 0, 1.5f}, {0, 1, 0}};
        // Three triangles that share vertex 0; the side opposite that vertex is left open.
        mesh->indices = {0, 1, 2, 0, 2, 3, 0, 3, 1};
        ShapeSettings ms;
        ms.type = ShapeType::Mesh;
        ms.mesh = mesh;
        const Quat turned = math::AngleAxis(37, glm::normalize(Vec3(1, 2, 0.5f)));
        w.CreateShape(nullptr, Box({1, 2, 0.5f}), Pose{{-2, 1, 0}, turned}, 0, false);
        w.CreateShape(nullptr, thin, At({2, 0.4f, -2}), 0, false);
        w.CreateShape(nullptr, Sphere(0.4f), At({0, 1, 2}), 0, false);
        // The turned capsule is a trigger and the one shape of the static set that queries without
        // triggers must pass over.
        w.CreateShape(nullptr, Capsule(0.2f, 1.2f, 0), Pose{{2, 1, 2}, turned}, 0, true);
        w.CreateShape(nullptr, ms, At({-2.5f, 0.2f, 2}), 0, false);
        fighter = w.CreateBody(BodySettings{At({0, 0, -1}), 50, true});
        w.CreateShape(fighter, scaledCapsule, At({0, 0.9f, 0}), 9, false);
        w.CreateShape(fighter, Sphere(0.1f), At({0.5f, 1.2f, 0}), 9, false);
        crate = w.CreateBody(BodySettings{Pose{{-1, 1.5f, -2.5f}, turned}, 1, true});
        w.CreateShape(crate, scaledBox, Pose{}, 0, false);
        PhysicsBody* rod = w.CreateBody(BodySettings{Pose{{1, 0.6f, 0}, turned}, 1, true});
        w.CreateShape(rod, Capsule(0.15f, 1, 2), Pose{}, 0, false);
        // A dynamic body without gravity: it stays near where it is put, so its position is
        // governed by the calls that move it.
        BodySettings loose;
        loose.pose = At({1.5f, 1.5f, -0.5f});
        loose.useGravity = false;
        ball = w.CreateBody(loose);
        w.CreateShape(ball, Sphere(0.3f), Pose{}, 0, false);
        Run(1);
    }
    // The switch belongs to the class and not to one world, and the tests leave it in either
    // state, so it is restored for those that follow.
    void TearDown() override { PhysicsWorld::SetQueryShortcuts(true); }

    float Rnd(float lo, float hi) {
        // The product wraps around at 32 bits, as unsigned arithmetic allows. The upper 24 bits
        // are then used, which a float holds exactly, giving a fraction from 0 up to just under 1.
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    }
    Vec3 RndPoint() { return {Rnd(-3.5f, 3.5f), Rnd(-0.5f, 2.5f), Rnd(-3.5f, 3.5f)}; }
    // The tests unpack this by position into from, dir, r, length, mask and triggers, so the order
    // of the fields matters.
    struct Cast {
        Vec3 from, dir;
        float radius, length;
        LayerMask mask;
        bool triggers;
    };
    /// The i-th of a run of sphere casts: mostly level, every tenth of length 0, every third
    /// blind to the fighter's layer, every second seeing triggers.
    Cast RndCast(int i) {
        const Vec3 from = RndPoint();
        const Vec3 dir = glm::normalize(Vec3(Rnd(-1, 1), Rnd(-0.3f, 0.3f), Rnd(-1, 1)));
        // A length of 0 turns the cast into a test of what the sphere touches where it stands, and
        // takes no random number for the length.
        const float r = Rnd(0.05f, 0.5f), length = i % 10 == 0 ? 0.f : Rnd(0.2f, 4.f);
        return {from, dir, r, length, i % 3 == 0 ? ~(1u << 9) : AllLayers, i % 2 == 0};
    }
    /// Moves the kinematic bodies a little, as fighters move between queries.
    void Shuffle() {
        w.SetBodyPose(fighter, At({Rnd(-1, 1), 0, Rnd(-2, 0)}));
        w.SetBodyPose(crate, Pose{{Rnd(-1.5f, -0.5f), 1.5f, -2.5f}, math::AngleAxis(Rnd(0, 90), {0, 1, 0})});
        w.SetBodyPose(ball, At({Rnd(1, 2), Rnd(1, 2), Rnd(-1, 0)}));
        // About half the time no step follows, so the queries meet bodies that have moved since
        // the world was last stepped.
        if (Rnd(0, 1) < 0.5f) Run(1);
    }
};

TEST_F(QueryShortcutScene, SphereOverlapsDecidedFromGeometryAgreeWithBulletsNarrowPhase) {
    int touching = 0;
    for (int i = 0; i < 20000; ++i) {
        // The scene changes once in 50 rounds, so many different spheres are tried against each
        // arrangement.
        if (i % 50 == 0) Shuffle();
        // Every fourth sphere is centred inside the floor, where the cores meet.
        const Vec3 c =
            i % 4 == 0 ? Vec3(Rnd(-9.9f, 9.9f), Rnd(-0.99f, -0.01f), Rnd(-9.9f, 9.9f)) : RndPoint();
        const float r = Rnd(0.02f, 1.f);
        const bool triggers = i % 2 == 0;
        // The same sphere is asked for twice with nothing changed in between except the switch, so
        // any difference comes from the shortcut.
        PhysicsWorld::SetQueryShortcuts(true);
        const auto fast = w.OverlapSphere(c, r, AllLayers, triggers);
        PhysicsWorld::SetQueryShortcuts(false);
        const auto exact = w.OverlapSphere(c, r, AllLayers, triggers);
        // Comparing the lists whole also checks the order of the shapes, not just which ones were
        // found.
        ASSERT_EQ(fast, exact) << "sphere " << c.x << " " << c.y << " " << c.z << " r " << r;
        touching += int(exact.size());
    }
    EXPECT_GT(touching, 10000); // the spheres did meet the shapes
}

TEST_F(QueryShortcutScene, SphereCastsInOnePassGiveBulletsHitsExactly) {
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        if (i % 50 == 0) Shuffle();
        // The cast is drawn once and used for both queries, since drawing again would advance the
        // random sequence.
        const auto [from, dir, r, length, mask, triggers] = RndCast(i);
        PhysicsWorld::SetQueryShortcuts(true);
        const auto fast = w.SphereCastAll(from, r, dir, length, mask, triggers);
        PhysicsWorld::SetQueryShortcuts(false);
        const auto exact = w.SphereCastAll(from, r, dir, length, mask, triggers);
        // This one stops the test, because the loop below indexes both lists by the size of the
        // first.
        ASSERT_EQ(fast.size(), exact.size()) << i;
        for (size_t k = 0; k < fast.size(); ++k) {
            EXPECT_EQ(fast[k].shape, exact[k].shape) << i << " " << k;
            // Distances, points and normals are compared without tolerance: the shortcut has to
            // give the same floats, not close ones.
            EXPECT_EQ(fast[k].distance, exact[k].distance) << i << " " << k;
            EXPECT_EQ(fast[k].point, exact[k].point) << i << " " << k;
            EXPECT_EQ(fast[k].normal, exact[k].normal) << i << " " << k;
        }
        hits += int(exact.size());
    }
    EXPECT_GT(hits, 1000);
}

TEST_F(QueryShortcutScene, SphereCastFirstGivesTheFirstKeptHitOfBulletsWholeList) {
    // Kept: one shape of the two-shape fighter (the other overlaps and is hit as often), the shapes
    // of odd ids, or every shape on a body.
    const PhysicsShape* fighterCapsule = nullptr;
    // A cast of length 0 at the middle of the fighter's capsule lists what touches that spot. The
    // fighter's other shape is more than half a metre away, so the shape found on layer 9 is the
    // capsule.
    for (const ShapeHit& h : w.SphereCastAll({0, 0.9f, -1}, 0.05f, {1, 0, 0}, 0, AllLayers, true))
        if (w.ShapeLayer(h.shape) == 9 && !fighterCapsule) fighterCapsule = h.shape;
    ASSERT_NE(fighterCapsule, nullptr);
    const std::function<bool(const PhysicsShape*)> keeps[] = {
        [&](const PhysicsShape* s) { return s == fighterCapsule; },
        [&](const PhysicsShape* s) { return w.ShapeId(s) % 2 == 1; },
        [&](const PhysicsShape* s) { return w.ShapeBody(s) != nullptr; },
    };
    int found = 0, atOrigin = 0;
    for (int i = 0; i < 3000; ++i) {
        if (i % 50 == 0) Shuffle();
        const auto [from, dir, r, length, mask, triggers] = RndCast(i);
        const auto& keep = keeps[i % 3];
        PhysicsWorld::SetQueryShortcuts(false);
        std::optional<ShapeHit> exact;
        // The reference is the full list in its sorted order, searched for the first shape the
        // filter keeps.
        for (const ShapeHit& h : w.SphereCastAll(from, r, dir, length, mask, triggers))
            if (keep(h.shape)) {
                exact = h;
                break;
            }
        PhysicsWorld::SetQueryShortcuts(true);
        // The filter is passed into the query, which returns a single hit or nothing instead of a
        // list.
        const auto fast = w.SphereCastFirst(from, r, dir, length, mask, triggers, keep);
        ASSERT_EQ(fast.has_value(), exact.has_value()) << i;
        // Both agree that there is no hit, so there are no values to compare.
        if (!exact) continue;
        EXPECT_EQ(fast->shape, exact->shape) << i;
        EXPECT_EQ(fast->distance, exact->distance) << i;
        EXPECT_EQ(fast->point, exact->point) << i;
        EXPECT_EQ(fast->normal, exact->normal) << i;
        ++found;
        // A distance of exactly 0 marks a shape that the sphere already overlapped at its start.
        atOrigin += exact->distance == 0.f;
    }
    EXPECT_GT(found, 500);
    EXPECT_GT(atOrigin, 50); // some kept shapes overlapped the sphere where it started
}

TEST_F(QueryShortcutScene, RaycastShapeNamesTheNearestHitsShapeAsBulletsRayTestDoes) {
    int hits = 0;
    for (int i = 0; i < 6000; ++i) {
        if (i % 50 == 0) Shuffle();
        // Half are probes straight down, as fighters look for the floor, some over its edge and
        // some starting inside a shape; the rest go any way.
        Vec3 from = RndPoint(), dir(0, -1, 0);
        if (i % 2 == 0) {
            // The range of 10.2 reaches past the floor's edge at 10, and heights from -0.2 put
            // some starting points below the floor's top.
            if (i % 6 == 0) from = {Rnd(-10.2f, 10.2f), Rnd(-0.2f, 0.6f), Rnd(-10.2f, 10.2f)};
        } else {
            dir = glm::normalize(Vec3(Rnd(-1, 1), Rnd(-1, 1), Rnd(-1, 1)));
        }
        const float length = Rnd(0.05f, 4.f);
        const LayerMask mask = i % 3 == 0 ? ~(1u << 9) : AllLayers;
        const bool triggers = i % 4 == 0;
        PhysicsWorld::SetQueryShortcuts(false);
        const auto exact = w.Raycast(from, dir, length, mask, triggers);
        PhysicsWorld::SetQueryShortcuts(true);
        const PhysicsShape* fast = w.RaycastShape(from, dir, length, mask, triggers);
        // This query gives the shape and no distance or normal, with null standing for no hit, so
        // the reference is reduced to the same form.
        ASSERT_EQ(fast, exact ? exact->shape : nullptr)
            << i << " from " << from.x << " " << from.y << " " << from.z << " length " << length;
        hits += exact.has_value();
    }
    EXPECT_GT(hits, 2000);
}

// Rays on layers that hold only static shapes skip Bullet's broadphase: the same hits to the bit,
// including where two shapes are hit at the same distance and Bullet's visiting order decides.
TEST_F(QueryShortcutScene, RaysOnLayersOfStaticsAloneGiveBulletsHitsExactly) {
    // The scene's own shapes are on layers 0 and 9, so these two layers hold just the static
    // shapes added here.
    const int four = 4, five = 5;
    const Quat turned = math::AngleAxis(23, glm::normalize(Vec3(0.5f, 1, 2)));
    w.CreateShape(nullptr, Box({6, 1, 6}), At({0, -0.5f, 0}), four, false); // a floor
    // Its top is at y = -5.5, so it lies below the first floor and is found by a downward ray only
    // if that is missed and the ray is long enough.
    w.CreateShape(nullptr, Box({30, 1, 30}), At({0, -6, 0}), four, false);  // a kill zone below
    w.CreateShape(nullptr, Box({1, 1, 1}), At({1, 0.5f, 1}), four, false);  // two boxes in one place
    w.CreateShape(nullptr, Box({1, 1, 1}), At({1, 0.5f, 1}), four, false);
    // Centred at x = -1.5 and -0.5, the two boxes share the face x = -1, where a ray can meet both
    // at one distance.
    w.CreateShape(nullptr, Box({1, 1, 1}), At({-1.5f, 0.5f, 1}), four, false); // two boxes side by side
    w.CreateShape(nullptr, Box({1, 1, 1}), At({-0.5f, 0.5f, 1}), four, false);
    w.CreateShape(nullptr, Box({1, 2, 0.5f}), Pose{{-2, 1, -2}, turned}, five, false);
    w.CreateShape(nullptr, Sphere(0.5f), At({2, 1, -1}), five, false);
    // Triggers are present on layer 5 too, so the shortcut must apply the trigger setting as well
    // as the mask.
    w.CreateShape(nullptr, Capsule(0.3f, 1.5f, 2), Pose{{0, 1.2f, -2}, turned}, five, true);
    w.CreateShape(nullptr, Box({0.8f, 0.8f, 0.8f}), At({2, 0.4f, 2}), five, true);
    const auto odd = [&](const PhysicsShape* s) { return w.ShapeId(s) % 2 == 1; };
    // Wrapped once here, outside the loop, and handed to each filtered query.
    const std::function<bool(const PhysicsShape*)> relevant = odd;
    const LayerMask masks[] = {1u << four, 1u << five, (1u << four) | (1u << five)};
    // Straight down on the seam and on the doubled boxes (ties), then random rays as in the test above.
    std::vector<std::pair<Vec3, Vec3>> rays = {{{-1, 3, 1}, {0, -1, 0}},
                                               {{1, 3, 1}, {0, -1, 0}},
                                               {{1.2f, 3, 0.9f}, {0, -1, 0}},
                                               {{-1, 0.5f, 3}, {0, 0, -1}}};
    for (int i = 0; i < 6000; ++i) {
        Vec3 from = RndPoint(), dir(0, -1, 0);
        if (i % 2 == 1) dir = glm::normalize(Vec3(Rnd(-1, 1), Rnd(-1, 1), Rnd(-1, 1)));
        rays.push_back({from, dir});
    }
    int hits = 0, kept = 0;
    for (size_t i = 0; i < rays.size(); ++i) {
        const auto [from, dir] = rays[i];
        // The first four rays have fixed starts and a fixed length of 10, enough to reach the
        // boxes from 3 m away; the rest get a random length.
        const float length = i < 4 ? 10.f : Rnd(0.05f, 8.f);
        const LayerMask mask = masks[i % 3];
        const bool triggers = i % 4 < 2;
        PhysicsWorld::SetQueryShortcuts(false);
        const auto exact = w.Raycast(from, dir, length, mask, triggers);
        PhysicsWorld::SetQueryShortcuts(true);
        const auto fast = w.Raycast(from, dir, length, mask, triggers);
        const auto fastIf = w.RaycastIf(from, dir, length, mask, triggers, relevant);
        const PhysicsShape* fastShape = w.RaycastShape(from, dir, length, mask, triggers);
        ASSERT_EQ(fast.has_value(), exact.has_value()) << i;
        EXPECT_EQ(fastShape, exact ? exact->shape : nullptr) << i;
        // The filtered ray may give a hit only when the nearest shape passes the filter. If that
        // shape has an even id the answer is empty, even with an odd one behind it.
        ASSERT_EQ(fastIf.has_value(), exact && odd(exact->shape)) << i;
        if (!exact) continue;
        ++hits;
        EXPECT_EQ(fast->shape, exact->shape) << i;
        EXPECT_EQ(fast->distance, exact->distance) << i;
        EXPECT_EQ(fast->point, exact->point) << i;
        EXPECT_EQ(fast->normal, exact->normal) << i;
        // The nearest shape was turned down by the filter, so the remaining checks do not apply.
        if (!fastIf) continue;
        ++kept;
        EXPECT_EQ(fastIf->shape, exact->shape) << i;
        EXPECT_EQ(fastIf->distance, exact->distance) << i;
        EXPECT_EQ(fastIf->normal, exact->normal) << i;
    }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(kept, 200);
}

// The shortcuts follow every change of what Bullet's broadphase holds: a crowd that falls and falls
// asleep (Bullet then moves its leaves to its tree of fixed leaves), is woken, moved by hand between
// steps (also far out of the arena), taken out of the world and put back, destroyed and made anew,
// a static post that moves (once to a NaN pose, whose bounds Bullet merges into its tree), and
// shapes that change layer or are switched off. After every change the queries agree with Bullet's
// own paths.
TEST_F(QueryShortcutScene, TheShortcutsFollowEveryChangeOfTheBroadphase) {
    std::vector<PhysicsBody*> crowd;
    // Adds one body at a random place. Its shape, layer and trigger flag follow from its index, so
    // the first 24 form a fixed mix: index 15, for example, is a sphere on layer 9 and a trigger.
    auto join = [&] {
        BodySettings bs;
        bs.pose = At({Rnd(-8, 8), Rnd(0.5f, 3), Rnd(-8, 8)});
        PhysicsBody* b = w.CreateBody(bs);
        // Taken before the body is added, so it is the index the new body will have. After a
        // removal from 24 it is 23, which makes a solid sphere on layer 0.
        const int i = int(crowd.size());
        w.CreateShape(b, i % 2 ? Sphere(0.3f) : Box(Vec3(0.5f)), Pose{}, i % 3 == 0 ? 9 : 0, i % 5 == 0);
        crowd.push_back(b);
    };
    for (int i = 0; i < 24; ++i)
        join();
    PhysicsShape* post = w.CreateShape(nullptr, Box({0.5f, 2, 0.5f}), At({3, 1, 3}), 0, false);
    PhysicsBody* lamp = w.CreateBody(BodySettings{At({-3, 1, 3}), 1, true});
    PhysicsShape* lampShape = w.CreateShape(lamp, Sphere(0.4f), Pose{}, 0, false);
    const float nan = std::nanf("");
    // The upper bound stays just below the count, so for 24 bodies the index runs from 0 to 23 and
    // cannot pass the end.
    auto some = [&] { return crowd[size_t(Rnd(0, float(crowd.size()) - 0.01f))]; };
    const std::function<void()> changes[] = {
        [&] { Run(1); },
        [&] { Run(60); }, // the crowd comes to rest and falls asleep
        [&] {
            // A body may be picked more than once here; the last velocity set is then the one it
            // keeps.
            for (int i = 0; i < 4; ++i)
                w.SetVelocity(some(), {Rnd(-4, 4), Rnd(0, 3), Rnd(-4, 4)});
            Run(1);
        },
        [&] { Shuffle(); }, // kinematic bodies moved, queried before the next step
        [&] {
            // Up to 30 m out is far beyond the other shapes, so the bounds that enclose everything
            // have to grow and shrink again.
            w.SetBodyPose(fighter, At({Rnd(-30, 30), 0, Rnd(-30, 30)}));
        },
        [&] {
            w.SetBodyPose(some(), At({Rnd(-9, 9), Rnd(0.5f, 2), Rnd(-9, 9)}));
        },
        [&] {
            PhysicsBody* b = some();
            // Toggles the body, so over the rounds bodies both leave the world and return to it.
            w.SetSimulated(b, !w.InWorld(b));
        },
        [&] {
            PhysicsBody* b = some();
            // The pointer leaves the list before the body is destroyed, and a new body takes its
            // place, so the crowd stays at 24 and the picker above has no dead entry.
            crowd.erase(std::find(crowd.begin(), crowd.end(), b));
            w.DestroyBody(b);
            join();
        },
        [&] {
            w.SetShapePose(post, At({Rnd(-9, 9), 1, Rnd(-9, 9)}));
        },
        [&] {
            w.SetShapePose(post, At({nan, 1, 0}));
        },
        [&] { w.SetShapeLayer(lampShape, w.ShapeLayer(lampShape) == 0 ? 9 : 0); },
        [&] { w.SetShapeEnabled(post, !w.ShapeEnabled(post)); },
    };
    int found = 0;
    for (int round = 0; round < 600; ++round) {
        // The twelve changes are taken in turn, so 600 rounds run each of them 50 times.
        changes[round % std::size(changes)]();
        for (int q = 0; q < 8; ++q) {
            // The first query after a change is the one a stale copy would mislead: shortcuts first
            // in half the rounds, Bullet's paths first in the others.
            const Vec3 c(Rnd(-10, 10), Rnd(-0.5f, 3), Rnd(-10, 10));
            const float r = Rnd(0.1f, 1.5f);
            const LayerMask mask = q % 3 == 0 ? ~(1u << 9) : AllLayers;
            const Vec3 dir = glm::normalize(Vec3(Rnd(-1, 1), Rnd(-0.3f, 0.3f), Rnd(-1, 1)));
            const float length = Rnd(0, 3);
            const Quat turn = math::AngleAxis(Rnd(0, 90), {0, 1, 0});
            std::vector<PhysicsShape*> spheres[2], boxes[2];
            std::vector<ShapeHit> casts[2];
            for (int pass = 0; pass < 2; ++pass) {
                // True means shortcuts. In even rounds pass 0 has them on and pass 1 off, in odd
                // rounds the reverse.
                const bool fast = (pass == 0) == (round % 2 == 0);
                PhysicsWorld::SetQueryShortcuts(fast);
                // The flag is also the index: entry 1 holds the shortcut's answer and entry 0
                // Bullet's, whichever was asked first.
                spheres[fast] = w.OverlapSphere(c, r, mask, q % 2 == 0);
                // Triggers are seen in the odd queries here and in the even ones for spheres and
                // casts, so both settings are tried in each round.
                boxes[fast] = w.OverlapBox(c, Vec3(r, 0.5f * r, r), turn, mask, q % 2 == 1);
                casts[fast] = w.SphereCastAll(c, 0.5f * r, dir, length, mask, q % 2 == 0);
            }
            ASSERT_EQ(spheres[1], spheres[0]) << round << " " << q;
            ASSERT_EQ(boxes[1], boxes[0]) << round << " " << q;
            ASSERT_EQ(casts[1].size(), casts[0].size()) << round << " " << q;
            for (size_t k = 0; k < casts[0].size(); ++k) {
                EXPECT_EQ(casts[1][k].shape, casts[0][k].shape) << round << " " << q << " " << k;
                EXPECT_EQ(casts[1][k].distance, casts[0][k].distance) << round << " " << q << " " << k;
            }
            // Only the reference answers are counted, which shows that the scene was hit
            // regardless of what the shortcuts do.
            found += int(spheres[0].size() + boxes[0].size() + casts[0].size());
        }
    }
    EXPECT_GT(found, 3000); // the queries did meet the shapes
}

// The static shapes listed by layer follow every way a shape or a body enters or leaves the world.
TEST_F(PhysicsFixture, RaysOnLayersOfStaticsFollowWhatEntersAndLeavesTheWorld) {
    const LayerMask four = 1u << 4, five = 1u << 5;
    PhysicsShape* block = w.CreateShape(nullptr, Box(Vec3(1)), At({0, 0.5f, 0}), 4, false);
    // Looks straight down from 5 m up and names the first shape met on the given layers, or null.
    auto below = [&](LayerMask mask) {
        auto hit = w.Raycast({0, 5, 0}, {0, -1, 0}, 10, mask, false);
        return hit ? hit->shape : nullptr;
    };
    EXPECT_EQ(below(four), block);
    // The lid's box spans heights 2 to 3, above the block's top at 1, so it hides the block from
    // the ray as long as its body is in the world.
    PhysicsBody* lid = w.CreateBody(BodySettings{At({0, 2.5f, 0}), 1, true});
    PhysicsShape* lidBox = w.CreateShape(lid, Box(Vec3(1)), Pose{}, 4, false);
    // The layer no longer holds statics alone, so a ray answered from the list of static shapes
    // would miss the lid.
    EXPECT_EQ(below(four), lidBox); // a body on the layer: above the block
    w.SetSimulated(lid, false);
    EXPECT_EQ(below(four), block);
    w.SetShapeLayer(block, 5);
    // The block has moved away and the lid is out of the world, so nothing is left on this layer.
    EXPECT_EQ(below(four), nullptr);
    EXPECT_EQ(below(five), block);
    w.SetShapeEnabled(block, false);
    EXPECT_EQ(below(five), nullptr);
    w.SetShapeEnabled(block, true);
    w.SetShapePose(block, At({0, 1.5f, 0}));
    // Centred at 1.5, the block has its top at 2, which is 3 m below the start of the ray.
    EXPECT_NEAR(w.Raycast({0, 5, 0}, {0, -1, 0}, 10, five, false)->distance, 3.f, 1e-3f);
    w.SetShapeGeometry(block, Box({1, 3, 1}));
    // At the same centre but 3 m high, its top rises to 3 and the distance drops to 2.
    EXPECT_NEAR(w.Raycast({0, 5, 0}, {0, -1, 0}, 10, five, false)->distance, 2.f, 1e-3f);
    w.DestroyShape(block);
    EXPECT_EQ(below(five), nullptr);
    // The floor on layer 0 is still found, so taking the block away left the other layers as they
    // were.
    EXPECT_EQ(below(1u), floor);
}

TEST_F(PhysicsFixture, HingeSpringDrivesTheJointToItsTargetWithinLimits) {
    BodySettings bs;
    bs.pose = At({0, 5, 0});
    PhysicsBody* arm = w.CreateBody(bs);
    // The box hangs below the pivot, so the spring has to swing it about its upper end.
    w.CreateShape(arm, Box({0.2f, 1, 0.2f}), At({0, -0.5f, 0}), 0, false);
    JointSettings js;
    js.axis = {1, 0, 0};
    // Index 0 is the turn about the joint's axis, here x. Its limits and target are in degrees.
    js.angular[0] = JointMotion::Limited;
    js.angularLow[0] = -30;
    js.angularHigh[0] = 60;
    js.spring[0] = true;
    js.stiffness[0] = 50;
    js.damping[0] = 5;
    js.target[0] = 40;
    PhysicsJoint* hinge = w.CreateJoint(arm, nullptr, js); // hinged to the world at the pivot
    // With gravity off the spring bears no load and the arm settles close to the target itself.
    w.SetUseGravity(arm, false);
    Run(200);
    EXPECT_NEAR(w.JointAngle(hinge, 0), 40.f, 1.f);
    EXPECT_NEAR(w.BodyPose(arm).position.y, 5.f, 1e-3f); // the anchor holds

    js.target[0] = 90; // beyond the upper limit
    // The changed settings are given to the existing joint, which goes on from its present angle.
    w.SetJointSettings(hinge, js);
    Run(200);
    // The target of 90 pulls the arm against its upper limit, and it stays at 60.
    EXPECT_NEAR(w.JointAngle(hinge, 0), 60.f, 1.5f);
}

TEST_F(PhysicsFixture, UnsimulatedBodiesLeaveTheWorldWithTheirJoints) {
    PhysicsBody* a = DynamicBox({0, 3, 0});
    PhysicsBody* b = DynamicBox({0, 1.5f, 0});
    JointSettings js;
    // Three quarters of a metre below the upper box's centre is y = 2.25, halfway between the two.
    js.anchor = {0, -0.75f, 0};
    w.CreateJoint(a, b, js);
    EXPECT_EQ(w.BodiesInWorld(), 2);
    EXPECT_EQ(w.JointsInWorld(), 1);
    w.SetSimulated(b, false);
    EXPECT_EQ(w.BodiesInWorld(), 1);
    // A joint needs both of its bodies in the world, so it leaves together with the one that is
    // taken out, while the other body stays.
    EXPECT_EQ(w.JointsInWorld(), 0);
    EXPECT_TRUE(w.OverlapSphere({0, 1.5f, 0}, 0.2f, AllLayers, true).empty());
    w.SetSimulated(b, true);
    // The joint comes back with the body and does not have to be made again.
    EXPECT_EQ(w.JointsInWorld(), 1);
}

TEST_F(PhysicsFixture, JointedBodiesDoNotCollideUnlessAsked) {
    // Two overlapping boxes joined by a free joint would push apart if they collided.
    for (bool collide : {false, true}) {
        BodySettings bs;
        bs.useGravity = false;
        // The pair floats 5 m above the floor without gravity, so the contact between the two
        // boxes is the one thing that could move them.
        bs.pose = At({10, 5, 0});
        PhysicsBody* a = w.CreateBody(bs);
        w.CreateShape(a, Box(Vec3(1)), Pose{}, 0, false);
        bs.pose = At({10.5f, 5, 0});
        PhysicsBody* b = w.CreateBody(bs);
        w.CreateShape(b, Box(Vec3(1)), Pose{}, 0, false);
        JointSettings js;
        // With all six motions free the joint holds nothing, and its remaining effect is on
        // whether the pair may collide.
        for (int i = 0; i < 3; ++i)
            js.linear[i] = js.angular[i] = JointMotion::Free;
        js.enableCollision = collide;
        w.CreateJoint(a, b, js);
        Run(20);
        // The boxes start 0.5 apart while being 1 wide. If they collide they are pushed to about 1
        // apart; if not, the gap stays as it was.
        float gap = w.BodyPose(b).position.x - w.BodyPose(a).position.x;
        if (collide)
            EXPECT_GT(gap, 0.9f);
        else
            EXPECT_NEAR(gap, 0.5f, 1e-3f);
        // Both go before the second pass creates its pair in the same place.
        w.DestroyBody(a);
        w.DestroyBody(b);
    }
}

TEST_F(PhysicsFixture, MeshColliderIsSolidAndDropsBadIndices) {
    // With the usual floor out of the way the mesh is what has to carry the box, and it lies at
    // the same height.
    w.SetShapeEnabled(floor, false);
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // The first two triangles make up the square and are wound so that their normals point up,
    // towards the falling box.
    mesh->indices = {0, 2, 1, 0, 3, 2, 0, 1, 99}; // the last triangle points past the vertices
    ShapeSettings ms;
    ms.type = ShapeType::Mesh;
    ms.mesh = mesh;
    PhysicsShape* ground = w.CreateShape(nullptr, ms, Pose{}, 0, false);
    PhysicsBody* b = DynamicBox({0, 2, 0});
    Run(120);
    EXPECT_NEAR(w.BodyPose(b).position.y, 0.5f, 0.03f);
    // The ray comes down away from the centre and finds the mesh, so the good triangles are still
    // there after the bad one is dropped.
    EXPECT_EQ(w.Raycast({1, 1, 1}, {0, -1, 0}, 2, AllLayers, false)->shape, ground);
}

TEST_F(PhysicsFixture, DestructionHeldDuringHandlersFreesAfterRelease) {
    // Starting 1 cm inside the floor gives a contact in the first step.
    PhysicsBody* b = DynamicBox({0, 0.49f, 0});
    w.Step(0.02f);
    ASSERT_EQ(w.NewContacts().size(), 1u);
    // While destruction is held, a handler may destroy bodies and shapes that later events in the
    // same list still refer to.
    w.HoldDestruction(true);
    w.DestroyBody(b);
    // The event's shapes are still readable while held.
    EXPECT_EQ(w.ShapeLayer(w.NewContacts()[0].b), 0);
    w.HoldDestruction(false);
    // Releasing the hold carries out what was put off, without waiting for a step.
    EXPECT_EQ(w.BodyCount(), 0);
    w.Step(0.02f);
    // The destroyed box must not appear in the next step's contacts either.
    EXPECT_TRUE(w.NewContacts().empty());
}

} // namespace

namespace {

TEST_F(PhysicsFixture, KnockDownSequenceKeepsTheForcesGivenBeforeTheStep) {
    // A ragdoll limb: kinematic and out of the world, then released and pushed in one frame, with
    // a collider switched on in between (which rebuilds the body).
    BodySettings bs;
    bs.pose = At({0, 5, 0});
    // Kinematic, out of the world and with its collider off: the limb has to come back from all
    // three before the step below.
    bs.isKinematic = true;
    bs.simulated = false;
    bs.useGravity = false;
    bs.mass = 2;
    PhysicsBody* limb = w.CreateBody(bs);
    PhysicsShape* col = w.CreateShape(limb, Box(Vec3(0.5f)), Pose{}, 9, false);
    w.SetShapeEnabled(col, false);
    w.Step(0.02f);
    // Creating the shape, switching it off and stepping must not bring the body into the world by
    // themselves.
    EXPECT_EQ(w.BodiesInWorld(), 0);
    w.SetSimulated(limb, true);
    w.SetKinematic(limb, false);
    // Acts at once as a velocity of 4 / 2 = 2 m/s, which the rebuild caused by the next line has
    // to carry over.
    w.AddForce(limb, {4, 0, 0}, ForceMode::Impulse);
    w.SetShapeEnabled(col, true);
    // Given after the rebuild and spent during the step: 100 / 2 * 0.02 = 1 m/s along z, beside
    // the 2 m/s along x.
    w.AddForce(limb, {0, 0, 100}, ForceMode::Force);
    w.Step(0.02f);
    EXPECT_EQ(w.BodiesInWorld(), 1);
    EXPECT_NEAR(w.Velocity(limb).x, 2.f, 1e-4f);
    EXPECT_NEAR(w.Velocity(limb).z, 100.f / 2.f * 0.02f, 1e-4f);
}

} // namespace

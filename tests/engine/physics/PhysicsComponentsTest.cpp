// Physics components on Objects in a real World, stepped by the frame loop.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

/// Records every collision its object hears of.
class CollisionSpy : public Behaviour {
    ENGINE_COMPONENT(CollisionSpy)
public:
    std::vector<Collision> seen;
    void OnCollisionEnter(const Collision& c) override { seen.push_back(c); }
};
ENGINE_DEFINE_COMPONENT(CollisionSpy)

class PhysicsComponentsTest : public testing_support::WorldTest {
protected:
    // A static slab one metre thick centred at y = -0.5, so its top is y = 0 and a unit box at
    // rest on it has its centre at y = 0.5.
    Object* floor = nullptr;

    // The physics settings are reached through static calls and outlive a test, so they are reset
    // both before and after: a test that ignores a layer pair or hides triggers must not change
    // the next one.
    void SetUp() override {
        Physics::ResetSettings();
        floor = Object::Create("Floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    }
    void TearDown() override { Physics::ResetSettings(); }

    // Makes a box one metre wide with a body on the same object. The position is a world position
    // even when a parent is given, and it is set before the components are added.
    Object* Box(const std::string& name, Vec3 pos, bool kinematic = false, Object* parent = nullptr) {
        Object* o = Object::Create(name, parent);
        o->transform().SetPosition(pos);
        o->AddComponent<BoxCollider>();
        o->AddComponent<RigidBody>()->SetIsKinematic(kinematic);
        return o;
    }
    /// Seconds of game time at 50 frames per second (one fixed step per frame).
    void Run(float seconds) { Step(int(seconds * 50.f + 0.5f), 0.02f); }
};

TEST_F(PhysicsComponentsTest, FallingBoxLandsOnAStaticFloor) {
    Object* box = Box("box", {0, 3, 0});
    // The 2.5 m fall takes about 0.7 s, which leaves over two seconds for the box to settle.
    Run(3);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(box->GetComponent<BoxCollider>()->attachedRigidbody(), box->GetComponent<RigidBody>());
    // A collider with no body on its object or above it is static and reports a null body.
    EXPECT_EQ(floor->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsComponentsTest, KinematicBodyFollowsItsTransformEveryStep) {
    Object* pusher = Box("pusher", {-3, 0.5f, 0}, true);
    Object* box = Box("box", {0, 0.5f, 0});
    for (int i = 0; i < 60; ++i) {
        // Moving 0.05 m per 0.02 s step is 2.5 m/s, the velocity checked below although nothing
        // sets a velocity directly.
        pusher->transform().SetPosition({-3 + 0.05f * float(i), 0.5f, 0});
        Step(1, 0.02f);
    }
    auto* rb = pusher->GetComponent<RigidBody>();
    EXPECT_NEAR(rb->position().x, pusher->transform().position().x, 1e-5f);
    EXPECT_NEAR(rb->velocity().x, 2.5f, 0.05f);
    // The pusher ends at x = -3 + 0.05 * 59 = -0.05. Two half widths of 0.5 put the pushed box at
    // about 0.95 or further, so 0.9 leaves a little slack.
    EXPECT_GT(box->transform().position().x, 0.9f);
}

TEST_F(PhysicsComponentsTest, SwitchingKinematicAndDynamicTakesThePoseOfTheMoment) {
    Object* box = Box("box", {0, 4, 0}, true);
    Run(1);
    // A kinematic body ignores gravity, so after a second the height is still the one given.
    EXPECT_FLOAT_EQ(box->transform().position().y, 4.f);
    box->transform().SetPosition({2, 3, 0}); // moved by hand, then released in the same frame
    box->GetComponent<RigidBody>()->SetIsKinematic(false);
    Run(3);
    // Landing at x = 2 shows that the body started from the transform set by hand and not from the
    // pose of its last step, which was x = 0.
    EXPECT_NEAR(box->transform().position().x, 2.f, 1e-3f);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    // The way back works the same: the body stops falling and stays where its transform is put, 2
    // m up.
    box->GetComponent<RigidBody>()->SetIsKinematic(true);
    box->transform().SetPosition({2, 2, 0});
    Run(1);
    EXPECT_FLOAT_EQ(box->transform().position().y, 2.f);
}

TEST_F(PhysicsComponentsTest, ColliderOnAChildWithoutBodyBelongsToTheAncestorsBody) {
    // The rig's layout: a body on the root, its capsule on a child object, offset and rotated.
    Object* root = Object::Create("Fighter");
    // The capsule is 1.8 high and centred 0.9 above the root, so its lower end is level with the
    // root, and the root starts 1 cm above the floor.
    root->transform().SetPosition({0, 0.01f, 0});
    root->layer = 9;
    auto* body = root->AddComponent<RigidBody>();
    // With rotation frozen the capsule cannot tip over while it slides, so the heights probed
    // below stay valid.
    body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Object* rig = Object::Create("Character", root);
    rig->layer = 9;
    auto* col = rig->AddComponent<CapsuleCollider>();
    col->SetRadius(0.3f);
    col->SetHeight(1.8f);
    col->SetCenter({0, 0.9f, 0});
    Run(0.1f);
    ASSERT_EQ(col->attachedRigidbody(), body);
    body->SetVelocity({2, 0, 0});
    Run(0.5f);
    // Half a second at 2 m/s would be 1 m; asking for more than 0.5 leaves room for friction with
    // the floor.
    float x = root->transform().position().x;
    EXPECT_GT(x, 0.5f);
    // The body writes its pose to the root, and the child follows through the hierarchy.
    EXPECT_NEAR(rig->transform().position().x, x, 1e-5f);
    auto hit = Physics::Raycast({x, 1, -3}, {0, 0, 1}, 10, 1u << 9);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, col);
    EXPECT_EQ(hit->rigidbody, body);
    // The hit's transform is that of the body's object, while its collider is the one on the
    // child.
    EXPECT_EQ(hit->transform(), &root->transform());
    EXPECT_NEAR(root->transform().position().y, 0.f, 0.02f); // capsule bottom on the floor

    // Without its body the collider becomes static where it is.
    Object::Destroy(body);
    // Destruction of a component is carried out in the frame, so a step is needed before the
    // collider is seen without its body.
    Step(1, 0.02f);
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    EXPECT_EQ(Physics::OverlapSphere({x, 1, 0}, 0.1f, 1u << 9), (std::vector<Collider*>{col}));
}

TEST_F(PhysicsComponentsTest, CollidersFindTheirBodyAgainAtTheNextChangeOfWhatIsInTheWorld) {
    // A crate collider and two kinematic carts. Each case changes who sits above the crate, then
    // something unrelated joins the world: the crate belongs to the body now above it.
    Object* crate = Object::Create("Crate");
    auto* box = crate->AddComponent<BoxCollider>();
    auto cart = [](const char* name, Vec3 at) {
        Object* o = Object::Create(name);
        o->transform().SetPosition(at);
        // The carts have bodies but no colliders, so they can own the crate's collider without
        // touching it.
        o->AddComponent<RigidBody>()->SetIsKinematic(true);
        return o;
    };
    Object* left = cart("Left", {-3, 0, 0});
    Object* right = cart("Right", {3, 0, 0});
    Step(1, 0.02f);
    ASSERT_EQ(box->attachedRigidbody(), nullptr);
    // The cases build on one another and must keep this order. For example, when the crate's own
    // body goes, the owner is the right cart because the second case left the crate there.
    struct Case {
        const char* what;
        std::function<void()> change;
        Object* owner;
    } cases[] = {
        {"put under a cart", [&] { crate->SetParent(left, true); }, left},
        {"moved to the other cart", [&] { crate->SetParent(right, true); }, right},
        {"a body added on its own object", [&] { crate->AddComponent<RigidBody>()->SetIsKinematic(true); },
         crate},
        {"its own body gone", [&] { Object::Destroy(crate->GetComponent<RigidBody>()); }, right},
        {"taken out to the top", [&] { crate->SetParent(nullptr, true); }, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        c.change();
        // The pebble has no body and is placed under no parent, so it changes nothing about the
        // crate except that the contents of the world have changed.
        Object::Create("Pebble")->AddComponent<SphereCollider>()->SetRadius(0.1f + 0.01f * float(n++));
        Step(2, 0.02f); // a component destroyed goes at the end of the first frame
        // The owner's body is looked up after the change has run, because in the third case that
        // body does not exist until then. A null owner means the collider must be static.
        EXPECT_EQ(box->attachedRigidbody(), c.owner ? c.owner->GetComponent<RigidBody>() : nullptr) << c.what;
    }
}

TEST_F(PhysicsComponentsTest, DynamicChildOfAnAnimatedParentWritesItsWorldPoseBack) {
    Object* parent = Object::Create("Animated");
    parent->transform().SetPosition({5, 2, 0});
    // The turned and shifted parent makes the limb's local position differ from its world
    // position, so a write-back that confused the two would put the limb in the wrong place.
    parent->transform().SetRotation(math::Euler(0, 90, 0));
    Object* limb = Box("limb", {5, 3, 0}, false, parent);
    Run(2);
    EXPECT_NEAR(limb->transform().position().x, 5.f, 0.02f);
    EXPECT_NEAR(limb->transform().position().y, 0.5f, 0.02f);
    // Writing the child's pose must leave the parent untouched.
    EXPECT_EQ(parent->transform().position(), Vec3(5, 2, 0));
    // The parent moves (an animation): the resting child goes with it, as a teleport.
    parent->transform().SetPosition({8, 2, 0});
    Run(1);
    EXPECT_NEAR(limb->transform().position().x, 8.f, 0.02f);
    EXPECT_NEAR(limb->transform().position().y, 0.5f, 0.02f);
}

// The write-back goes parents first: a falling body put under another falling body (made after
// it) must not be moved again by its new parent's write.
TEST_F(PhysicsComponentsTest, ABodyPutUnderAnotherFallingBodyIsWrittenBackAfterIt) {
    // The child is made first, so writing back in order of creation would do the child before its
    // parent.
    Object* child = Box("child", {0, 8, 0});
    Object* parent = Box("parent", {3, 8, 0});
    Run(0.2f); // both written back as roots first
    // Passing true keeps the world pose, so the two bodies remain 3 m apart and at equal height.
    child->SetParent(parent, true);
    for (int i = 0; i < 10; ++i) {
        Step(1, 0.02f);
        // Both fall from the same height and must stay level. After 0.2 s they move about 4 cm per
        // step, so a child carried along a second time by its parent's write would miss the
        // tolerance at once.
        ASSERT_NEAR(child->transform().position().y, parent->transform().position().y, 1e-4f) << "step " << i;
    }
}

TEST_F(PhysicsComponentsTest, DisabledCollidersAndInactiveObjectsAreOutOfTheWorld) {
    Object* wall = Object::Create("Wall");
    wall->transform().SetPosition({0, 1, 3});
    auto* col = wall->AddComponent<BoxCollider>();
    // No frame is run between the changes and the rays below, so a query must see a switched
    // collider or object immediately.
    auto ray = [] { return Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10); };
    ASSERT_TRUE(ray().has_value());
    col->SetEnabled(false);
    EXPECT_FALSE(ray().has_value());
    col->SetEnabled(true);
    wall->SetActive(false);
    EXPECT_FALSE(ray().has_value());
    wall->SetActive(true);
    EXPECT_EQ(ray()->collider, col);

    Object* box = Box("box", {0, 2, 0});
    // With the floor's collider off nothing holds the box, which drops past y = 0 within the
    // second.
    floor->GetComponent<BoxCollider>()->SetEnabled(false);
    Run(1);
    EXPECT_LT(box->transform().position().y, 0.f);
}

TEST_F(PhysicsComponentsTest, QueriesFollowTheLayerMaskAndTheTriggerSetting) {
    Object* zone = Object::Create("Zone");
    zone->transform().SetPosition({0, 1, 2});
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
    Object* fighter = Object::Create("Fighter");
    fighter->layer = 9;
    fighter->transform().SetPosition({0, 1, 4});
    auto* fighterCol = fighter->AddComponent<SphereCollider>();
    auto* zoneCol = zone->GetComponent<BoxCollider>();

    EXPECT_EQ(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10)->collider, zoneCol);
    EXPECT_EQ(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10, 1u << 9)->collider, fighterCol);
    // The sphere's centre is 0.5 from the zone's box and about 1.12 from the fighter's centre,
    // both within 1.2, while the floor is 1.5 below. The results come in order of creation.
    EXPECT_EQ(Physics::OverlapSphere({0, 1.5f, 3}, 1.2f), (std::vector<Collider*>{zoneCol, fighterCol}));
    // From here on triggers are left out of queries, so the ray passes through the zone and
    // reaches the fighter behind it.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10)->collider, fighterCol);
    EXPECT_EQ(Physics::OverlapSphere({0, 1.5f, 3}, 1.2f), (std::vector<Collider*>{fighterCol}));
    // The mask leaves out layer 2 alone, so the fighter on layer 9 is found until it is moved to
    // layer 2 below.
    auto hits = Physics::SphereCastAll({0, 1, 0}, 0.1f, {0, 0, 1}, 10, ~(1u << 2));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, fighterCol);
    // A layer moved at run time takes effect at once.
    fighter->layer = 2;
    EXPECT_TRUE(Physics::SphereCastAll({0, 1, 0}, 0.1f, {0, 0, 1}, 10, ~(1u << 2)).empty());
}

TEST_F(PhysicsComponentsTest, ProbesIntoAKeptListMatchTheAllocatingFormsAndReplaceWhatItHeld) {
    Object* near = Box("Near", {0, 1, 2});
    // The boxes span z 1.5 to 2.5 and 4.5 to 5.5. The far one is kinematic and stays put; the near
    // one falls only a few millimetres in the single step.
    Object* far = Box("Far", {0, 1, 5}, true);
    auto* nearCol = near->GetComponent<BoxCollider>();
    auto* farCol = far->GetComponent<BoxCollider>();
    Step(1, 0.02f);

    std::vector<RaycastHit> hits(3); // stale entries must go
    // The return value is the number of hits, and the list is cut to that size, here from three
    // entries to two.
    EXPECT_EQ(Physics::SphereCastNonAlloc({0, 1, 0}, 0.1f, {0, 0, 1}, hits, 10), 2);
    const auto all = Physics::SphereCastAll({0, 1, 0}, 0.1f, {0, 0, 1}, 10);
    ASSERT_EQ(hits.size(), all.size());
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].collider, all[i].collider);
        // The distances must be equal to the bit, since both forms ask the same question of the
        // same world.
        EXPECT_EQ(hits[i].distance, all[i].distance);
    }
    EXPECT_EQ(hits[0].collider, nearCol);
    EXPECT_EQ(hits[1].collider, farCol);

    // The list starts with a collider that the next query does not touch, so it must be replaced
    // rather than added to.
    std::vector<Collider*> found{farCol};
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 1, 2.5f}, 0.2f, found), 1);
    EXPECT_EQ(found, (std::vector<Collider*>{nearCol}));
    // The extents are half sizes: 2 either way from z = 3.5 covers 1.5 to 5.5 and so meets both
    // boxes.
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 1, 3.5f}, {0.2f, 0.2f, 2}, found), 2);
    EXPECT_EQ(found, Physics::OverlapBox({0, 1, 3.5f}, {0.2f, 0.2f, 2}));
    // A query that finds nothing returns 0 and also empties the list, so a caller cannot read the
    // previous answer by mistake.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 1, 9}, 0.2f, found), 0);
    EXPECT_TRUE(found.empty());
}

TEST_F(PhysicsComponentsTest, RaycastIfGivesTheNearestHitOnlyWhenItsColliderIsKept) {
    Object* crate = Box("Crate", {0, 1, 2}, true);
    Object* pit = Box("Pit", {0, 1, 4}, true);
    pit->tag = "Finish";
    auto* crateCol = crate->GetComponent<BoxCollider>();
    auto* pitCol = pit->GetComponent<BoxCollider>();
    // The filter is asked about the collider itself and here goes by its object's tag.
    auto finish = [](const Collider& c) { return c.object().CompareTag("Finish"); };
    auto any = [](const Collider&) { return true; };

    // The crate lies nearest: a filter that keeps only the pit gets nothing, not the pit behind.
    EXPECT_FALSE(Physics::RaycastIf({0, 1, 0}, {0, 0, 1}, 10, AllLayers, finish));
    auto nearest = Physics::RaycastIf({0, 1, 0}, {0, 0, 1}, 10, AllLayers, any);
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->collider, crateCol);
    EXPECT_EQ(nearest->distance, Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10)->distance);
    EXPECT_FALSE(Physics::RaycastIf({0, 1, 0}, {0, 0, -1}, 10, AllLayers, any));  // nothing that way
    // The near face of the pit is at z = 3.5, beyond the length of 3.
    EXPECT_FALSE(Physics::RaycastIf({0, 1, 0}, {0, 0, 1}, 3, AllLayers, finish)); // the pit is out of reach

    // With the crate out of the ray's layers the pit is nearest, unless triggers are not seen.
    crate->layer = 3;
    auto pitHit = Physics::RaycastIf({0, 1, 0}, {0, 0, 1}, 10, ~(1u << 3), finish);
    ASSERT_TRUE(pitHit);
    EXPECT_EQ(pitHit->collider, pitCol);
    // As a trigger the pit is hidden once queries stop seeing triggers, and with the crate masked
    // out nothing is left to hit.
    pitCol->SetIsTrigger(true);
    Physics::SetQueriesHitTriggers(false);
    EXPECT_FALSE(Physics::RaycastIf({0, 1, 0}, {0, 0, 1}, 10, ~(1u << 3), finish));
}

TEST_F(PhysicsComponentsTest, IgnoredLayerPairsPassThroughEachOther) {
    Physics::IgnoreLayerCollision(0, 9);
    Object* ghost = Box("ghost", {0, 2, 0});
    ghost->layer = 9;
    Run(1);
    EXPECT_LT(ghost->transform().position().y, 0.f);
    // The pair was given as (0, 9) and is asked for as (9, 0): ignoring a pair works both ways.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 0));
}

TEST_F(PhysicsComponentsTest, CollisionEnterReachesColliderAndBodyObjectsOncePerNewPair) {
    // The body is on the root and the collider on its child, so the spies show that both objects
    // hear of the same contact, and the floor as well.
    Object* root = Object::Create("Root");
    root->transform().SetPosition({0, 2, 0});
    auto* body = root->AddComponent<RigidBody>();
    auto* rootSpy = root->AddComponent<CollisionSpy>();
    Object* part = Object::Create("Part", root);
    auto* col = part->AddComponent<BoxCollider>();
    auto* partSpy = part->AddComponent<CollisionSpy>();
    auto* floorSpy = floor->AddComponent<CollisionSpy>();
    Run(3);
    // The box rests on the floor for the remaining time, but a lasting contact counts as entered
    // once.
    ASSERT_EQ(rootSpy->seen.size(), 1u);
    ASSERT_EQ(partSpy->seen.size(), 1u);
    ASSERT_EQ(floorSpy->seen.size(), 1u);
    const Collision& onFloor = floorSpy->seen[0];
    EXPECT_EQ(onFloor.collider, col);
    EXPECT_EQ(onFloor.rigidbody, body);
    EXPECT_EQ(onFloor.gameObject, root); // the other body's object, not the collider's
    ASSERT_FALSE(onFloor.contacts.empty());
    EXPECT_NEAR(onFloor.contacts[0].normal.y, -1.f, 1e-3f); // from the box towards the floor
    EXPECT_NEAR(onFloor.relativeVelocity.y, -5.4f, 0.5f);   // fell 1.5 m
    const Collision& onBox = partSpy->seen[0];
    EXPECT_EQ(onBox.collider, floor->GetComponent<BoxCollider>());
    // The floor has no body, so the report names its collider and object and leaves the body null.
    EXPECT_EQ(onBox.rigidbody, nullptr);
    EXPECT_EQ(onBox.gameObject, floor);
    EXPECT_NEAR(onBox.contacts[0].normal.y, 1.f, 1e-3f);
    // The velocity is the other side's relative to the listener: the floor sees the box come at
    // -5.4, the box sees the floor come at +5.4. The size is sqrt(2 * 9.81 * 1.5), about 5.4 m/s.
    EXPECT_NEAR(onBox.relativeVelocity.y, 5.4f, 0.5f);
}

TEST_F(PhysicsComponentsTest, ContactHandlerMayDisableTheOtherCollider) {
    // A surface that drops whatever lands on it, as water does.
    class Sink : public CollisionSpy {
    public:
        void OnCollisionEnter(const Collision& c) override {
            // The contact is recorded before the collider is switched off, so the count below
            // includes it.
            CollisionSpy::OnCollisionEnter(c);
            c.collider->SetEnabled(false);
        }
    };
    Sink* sink = floor->AddComponent<Sink>();
    // Both boxes start at the same height, so they land in the same step and the first handler
    // changes the world while the second report is still to come.
    Object* a = Box("a", {-2, 1, 0});
    Object* b = Box("b", {2, 1, 0});
    Run(2);
    EXPECT_EQ(sink->seen.size(), 2u); // two landings in one step, two reports
    EXPECT_LT(a->transform().position().y, -1.f);
    EXPECT_LT(b->transform().position().y, -1.f);
}

TEST_F(PhysicsComponentsTest, HingeSpringDrivesTheLimbToItsTarget) {
    Object* arm = Object::Create("Arm");
    arm->transform().SetPosition({0, 5, 0});
    auto* rb = arm->AddComponent<RigidBody>();
    // Without gravity the spring has no load to carry and can settle on its target angle.
    rb->SetUseGravity(false);
    arm->AddComponent<BoxCollider>()->SetSize({0.2f, 1, 0.2f});
    // The box hangs from the object's origin, which is the pivot, so a swing moves the box but not
    // the object's position.
    arm->GetComponent<BoxCollider>()->SetCenter({0, -0.5f, 0});
    auto* hinge = arm->AddComponent<HingeJoint>();
    hinge->SetUseSpring(true);
    // The last of the three numbers is the target angle, 30 degrees, which lies inside the limits
    // of -45 to 45.
    hinge->SetSpring({50, 5, 30});
    hinge->SetUseLimits(true);
    hinge->SetLimits({-45, 45});
    hinge->SetEnablePreprocessing(false);
    Run(3);
    EXPECT_NEAR(hinge->angle(), 30.f, 1.f);
    // The angle is the arm's rotation about the axis; the pivot stays put.
    EXPECT_NEAR(arm->transform().position().y, 5.f, 1e-3f);
    EXPECT_NEAR(math::Angle(arm->transform().rotation(), math::AngleAxis(30, {1, 0, 0})), 0.f, 1.5f);
    hinge->SetSpring({50, 5, -80}); // beyond the lower limit
    Run(3);
    // The spring keeps pulling towards -80, but the limit holds the arm at -45.
    EXPECT_NEAR(hinge->angle(), -45.f, 1.5f);
}

TEST_F(PhysicsComponentsTest, ConfigurableJointDrivesTowardsItsTargetRotation) {
    Object* base = Box("base", {0, 5, 0}, true);
    Object* limb = Box("limb", {0, 4, 0}, false, base);
    limb->GetComponent<RigidBody>()->SetUseGravity(false);
    auto* joint = limb->AddComponent<ConfigurableJoint>();
    joint->SetConnectedBody(base->GetComponent<RigidBody>());
    // The anchor is in the limb's own space: its top face, at world height 4.5, where it meets the
    // underside of the base.
    joint->SetAnchor({0, 0.5f, 0});
    joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
    joint->angularXDrive = {200, 10};
    joint->angularYZDrive = {200, 10};
    // The target turns about both x and z, so the X drive and the YZ drive must each do their
    // part.
    Quat target = math::AngleAxis(15, {1, 0, 0}) * math::AngleAxis(25, {0, 0, 1});
    joint->SetTargetRotation(target);
    Run(3);
    // The base is not rotated, so the limb's world rotation can be compared directly with a target
    // that is relative to the base.
    EXPECT_LT(math::Angle(limb->transform().rotation(), target), 1.5f);
    // The anchor (the limb's top) stays under the base.
    Vec3 top = limb->transform().TransformPoint({0, 0.5f, 0});
    EXPECT_NEAR(glm::length(top - Vec3(0, 4.5f, 0)), 0.f, 1e-2f);
}

TEST_F(PhysicsComponentsTest, UnsimulatedBodyLeavesTheWorldAndComesBackWhereItsTransformIs) {
    Object* limb = Box("limb", {0, 1, 0}, true);
    auto* rb = limb->GetComponent<RigidBody>();
    Run(0.1f);
    rb->SetSimulated(false);
    // The body is gone from queries at once, without a step.
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 0}, 0.1f).empty());
    limb->transform().SetPosition({3, 1, 0}); // animated while out
    Run(0.1f);
    rb->SetSimulated(true);
    EXPECT_EQ(Physics::OverlapSphere({3, 1, 0}, 0.1f).size(), 1u);
    // The old place must be empty too: the body returns where its transform was moved and leaves
    // no shape behind.
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 0}, 0.1f).empty());
}

TEST_F(PhysicsComponentsTest, NoPhysicsStepsWhileTheTimeScaleIsZero) {
    Object* box = Box("box", {0, 3, 0});
    auto& sys = PhysicsSystem::Get();
    Time::SetTimeScale(0);
    uint64_t before = sys.stepCount();
    Step(30, 0.02f);
    EXPECT_EQ(sys.stepCount(), before);
    EXPECT_FLOAT_EQ(box->transform().position().y, 3.f);
    // Frames count again at normal scale, one physics step for each frame of 0.02 s, so ten frames
    // add exactly ten steps.
    Time::SetTimeScale(1);
    Step(10, 0.02f);
    EXPECT_EQ(sys.stepCount(), before + 10);
    EXPECT_LT(box->transform().position().y, 3.f);
}

TEST_F(PhysicsComponentsTest, ScaledObjectsScaleTheirColliders) {
    Object* big = Box("big", {0, 3, 0});
    big->transform().SetLocalScale(Vec3(2));
    Run(3);
    // A unit box scaled by 2 is 2 m high and rests with its centre at y = 1.
    EXPECT_NEAR(big->transform().position().y, 1.f, 0.02f);
    big->transform().SetLocalScale(Vec3(1)); // grows back down: it falls onto its new size
    Run(1);
    EXPECT_NEAR(big->transform().position().y, 0.5f, 0.02f);
}

} // namespace

namespace {

// A pile of boxes and a swinging jointed chain, run for two seconds in a fresh World; returns
// every body's final pose.
std::vector<Pose> RunPile() {
    // The world is local to the call, so a second run begins with nothing left over from the
    // first. It has to exist before the objects are created, and the poses are copied out before
    // it goes.
    World world;
    Object* floor = Object::Create("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 12; ++i) {
        Object* o = Object::Create("box");
        // Three boxes to a layer, layers 1.1 apart: the last, i = 11, starts at x 0.6, y 3.9 and z
        // 0.2. Neighbours overlap at the start, so the solver has many contacts to push apart.
        o->transform().SetPosition({0.3f * float(i % 3), 0.6f + 1.1f * float(i / 3), 0.2f * float(i % 2)});
        o->transform().SetRotation(math::Euler(0, 17.f * float(i), 0));
        o->AddComponent<BoxCollider>();
        bodies.push_back(o->AddComponent<RigidBody>());
    }
    RigidBody* previous = nullptr;
    for (int i = 0; i < 4; ++i) {
        Object* link = Object::Create("link");
        link->transform().SetPosition({4.f + 0.5f * float(i), 3, 0});
        link->AddComponent<SphereCollider>()->SetRadius(0.2f);
        auto* rb = link->AddComponent<RigidBody>();
        auto* joint = link->AddComponent<HingeJoint>();
        joint->SetAxis({0, 0, 1});
        joint->SetAnchor({-0.25f, 0, 0});
        // The first link has no previous body and is given null; the others hang on the link
        // before. With links 0.5 apart, an anchor at -0.25 lies halfway to that neighbour.
        joint->SetConnectedBody(previous);
        bodies.push_back(rb);
        previous = rb;
    }
    // One hundred frames of 0.02 s make the two seconds.
    world.RunFrames(100, 0.02f);
    std::vector<Pose> out;
    for (auto* b : bodies)
        out.push_back({b->transform().position(), b->transform().rotation()});
    return out;
}

TEST(PhysicsDeterminism, TheSameSceneRunTwiceEndsInTheSamePoses) {
    std::vector<Pose> a = RunPile();
    std::vector<Pose> b = RunPile();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(SameVec(a[i].position, b[i].position)) << i;
        EXPECT_TRUE(SameQuat(a[i].rotation, b[i].rotation)) << i;
    }
    EXPECT_LT(a[0].position.y, 1.f); // the pile did fall
}

} // namespace

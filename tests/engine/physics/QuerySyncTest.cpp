// Queries between two physics steps see every move made since the last query: of a collider's
// own object, of an object above it, of a kinematic body carrying it, and of its layer.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class QuerySyncTest : public testing_support::WorldTest {
protected:
    void SetUp() override { Physics::ResetSettings(); }
    void TearDown() override { Physics::ResetSettings(); }
    static bool HitAt(Vec3 at) { return !Physics::OverlapSphere(at, 0.1f).empty(); }
};

TEST_F(QuerySyncTest, AQueryBetweenStepsSeesEveryMoveSinceTheLastQuery) {
    // A static collider two levels under a plain object, and a sphere on a kinematic body's child.
    Object* holder = Object::Create("Holder");
    Object* middle = Object::Create("Middle", holder);
    Object* wall = Object::Create("Wall", middle);
    wall->AddComponent<BoxCollider>()->SetSize(Vec3(0.5f));
    Object* carrier = Object::Create("Carrier");
    carrier->transform().SetPosition({5, 0, 0});
    carrier->AddComponent<RigidBody>()->SetIsKinematic(true);
    Object* hand = Object::Create("Hand", carrier);
    hand->transform().SetLocalPosition({0, 1, 0});
    hand->AddComponent<SphereCollider>()->SetRadius(0.25f);
    Step();
    ASSERT_TRUE(HitAt({0, 0, 0}));
    ASSERT_TRUE(HitAt({5, 1, 0}));

    struct Move {
        const char* what;
        std::function<void()> apply;
        Vec3 gone, now;
    } moves[] = {
        {"the object above",
         [&] {
             holder->transform().SetPosition({0, 0, 3});
         },
         {0, 0, 0},
         {0, 0, 3}},
        {"the object between",
         [&] {
             middle->transform().SetLocalPosition({2, 0, 0});
         },
         {0, 0, 3},
         {2, 0, 3}},
        {"its own object",
         [&] {
             wall->transform().SetLocalPosition({0, 2, 0});
         },
         {2, 0, 3},
         {2, 2, 3}},
        {"the kinematic body",
         [&] {
             carrier->transform().SetPosition({5, 0, 4});
         },
         {5, 1, 0},
         {5, 1, 4}},
        {"the body's child",
         [&] {
             hand->transform().SetLocalPosition({0, 3, 0});
         },
         {5, 1, 4},
         {5, 3, 4}},
    };
    for (const Move& m : moves) {
        m.apply();
        EXPECT_FALSE(HitAt(m.gone)) << m.what;
        EXPECT_TRUE(HitAt(m.now)) << m.what;
    }
    hand->layer = 5;
    EXPECT_TRUE(Physics::OverlapSphere({5, 3, 4}, 0.1f, ~(1u << 5)).empty()) << "a new layer counts at once";

    // Put under an object physics never looked at, which then moves: the collider moves with it.
    Object* cart = Object::Create("Cart");
    wall->SetParent(cart, true);
    ASSERT_TRUE(HitAt({2, 2, 3}));
    cart->transform().SetPosition({0, 0, -6});
    EXPECT_FALSE(HitAt({2, 2, 3})) << "the new parent's move";
    EXPECT_TRUE(HitAt({2, 2, -3})) << "the new parent's move";
}

TEST_F(QuerySyncTest, BodiesLeavingTheWorldLeaveMovesOfWhatOthersHangFromVisible) {
    // Two kinematic bodies under one holder; one leaves the world. The holder still carries the
    // other, so its moves reach queries.
    Object* holder = Object::Create("Holder");
    auto make = [&](const char* name, Vec3 at) {
        Object* o = Object::Create(name, holder);
        o->transform().SetLocalPosition(at);
        o->AddComponent<RigidBody>()->SetIsKinematic(true);
        o->AddComponent<SphereCollider>()->SetRadius(0.25f);
        return o;
    };
    Object* leaving = make("Leaving", {0, 0, 0});
    Object* staying = make("Staying", {3, 0, 0});
    Step();
    leaving->GetComponent<RigidBody>()->SetSimulated(false);
    ASSERT_FALSE(HitAt({0, 0, 0}));
    holder->transform().SetPosition({0, 0, 2});
    EXPECT_FALSE(HitAt({3, 0, 0}));
    EXPECT_TRUE(HitAt({3, 0, 2}));

    // The staying body is put under a new object inside the holder, and the list of bodies in the
    // world is made again: the holder above the new parent still counts.
    leaving->SetParent(nullptr, true);
    Object* cart = Object::Create("Cart", holder);
    staying->SetParent(cart, true);
    leaving->GetComponent<RigidBody>()->SetSimulated(true);
    ASSERT_TRUE(HitAt({0, 0, 2}));
    holder->transform().SetPosition({0, 5, 2});
    EXPECT_TRUE(HitAt({3, 5, 2})) << "the move of the object above the new parent";
    EXPECT_FALSE(HitAt({3, 0, 2}));
}

TEST_F(QuerySyncTest, AQueryAfterAStepSeesBodiesCarriedByABodyThePhysicsMoved) {
    // A falling body carries a kinematic one on a child: the step moves the first, and a query
    // right after it finds the second where its transform now is.
    Object* faller = Object::Create("Faller");
    faller->transform().SetPosition({0, 10, 0});
    faller->AddComponent<RigidBody>();
    faller->AddComponent<SphereCollider>()->SetRadius(0.2f);
    Object* rider = Object::Create("Rider", faller);
    rider->transform().SetLocalPosition({3, 0, 0});
    rider->AddComponent<RigidBody>()->SetIsKinematic(true);
    rider->AddComponent<SphereCollider>()->SetRadius(0.2f);
    Step(30);
    const Vec3 at = rider->transform().position();
    ASSERT_LT(at.y, 9.5f) << at.y << " faller " << faller->transform().position().y;
    // Falling about 0.1 m a step by now: a probe just inside the rider's bottom tells the two apart.
    EXPECT_TRUE(HitAt(at - Vec3(0, 0.27f, 0)));
    EXPECT_FALSE(HitAt(at + Vec3(0, 0.33f, 0)));
}

} // namespace

// The physics system keeps its lists (bodies in the world, static colliders, which body each
// collider sits on) and the watch flags of transforms up to date change by change. A seeded run of
// knock-downs, stand-ups, re-parentings, enabling, disabling, deactivating, destroying and adding
// checks them after every sync against what a walk over everything gives.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class BookkeepingTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        Physics::ResetSettings();
        PhysicsSystem::checkPushes = true; // every push that skips the unchanged is checked by a full one
    }
    void TearDown() override {
        PhysicsSystem::checkPushes = false;
        Physics::ResetSettings();
    }

    std::vector<Ref<Object>> objects;

    Object* Make(const std::string& name, Object* parent, Vec3 at) {
        Object* o = Object::Create(name, parent);
        o->transform().SetLocalPosition(at);
        objects.emplace_back(o);
        return o;
    }
    Object* Limb(const std::string& name, Object* parent, Vec3 at) {
        Object* o = Make(name, parent, at);
        RigidBody* b = o->AddComponent<RigidBody>();
        b->SetIsKinematic(true);
        b->SetSimulated(false);
        o->AddComponent<SphereCollider>()->SetRadius(0.1f);
        return o;
    }

    // What needs watching: a body in the world, or a collider the push looks at (static, or on a
    // body in the world), with all its ancestors.
    static bool IsRoot(const Object& o) {
        for (auto& comp : o.components()) {
            if (auto* b = ComponentCast<RigidBody>(comp.get()); b && b->handle() && b->simulated())
                return true;
            if (auto* c = ComponentCast<Collider>(comp.get()); c && c->handle()) {
                RigidBody* on = c->attachedRigidbody();
                if (!on || on->simulated()) return true;
            }
        }
        return false;
    }
    static bool Needs(const Object& o) {
        if (IsRoot(o)) return true;
        for (auto& ch : o.children())
            if (Needs(*ch)) return true;
        return false;
    }
    /// Watch flags that differ from what is needed: `exact` also counts the ones watched needlessly.
    std::string WatchErrors(bool exact) const {
        std::string out;
        for (const Ref<Object>& r : objects)
            if (Object* o = r.get()) {
                const bool need = Needs(*o), has = o->transform().watched();
                if (need && !has) out += "unwatched '" + o->name + "'; ";
                if (exact && has && !need) out += "needlessly watched '" + o->name + "'; ";
            }
        return out;
    }
};

TEST_F(BookkeepingTest, KeptListsAndWatchFlagsFollowEveryChange) {
    struct Fighter {
        Ref<Object> root, hips;
        std::vector<Ref<RigidBody>> limbs;
    };
    std::vector<Fighter> fighters;
    for (int f = 0; f < 4; ++f) {
        Object* root = Make("Fighter" + std::to_string(f), nullptr, {3.f * f, 0, 0});
        root->AddComponent<RigidBody>()->SetIsKinematic(true);
        root->AddComponent<CapsuleCollider>();
        Object* hips = Limb("Hips" + std::to_string(f), root, {0, 1, 0});
        Object* chest = Limb("Chest" + std::to_string(f), hips, {0, 0.3f, 0});
        Object* arm = Limb("Arm" + std::to_string(f), chest, {0.3f, 0, 0});
        // A collider on a plain object below a limb belongs to the limb.
        Object* fist = Make("Fist" + std::to_string(f), arm, {0.3f, 0, 0});
        fist->AddComponent<BoxCollider>()->SetSize(Vec3(0.1f));
        Limb("Leg" + std::to_string(f), hips, {0.1f, -0.4f, 0});
        Fighter fi{root, hips, {}};
        for (Object* o : {hips, chest, arm})
            fi.limbs.emplace_back(o->GetComponent<RigidBody>());
        fighters.push_back(fi);
    }
    Object* holder = Make("Holder", nullptr, {0, 0, 5});
    Object* shelf = Make("Shelf", holder, {0, 1, 0});
    for (int i = 0; i < 3; ++i)
        Make("Wall" + std::to_string(i), shelf, {float(i), 0, 0})->AddComponent<BoxCollider>();
    Make("Loose", nullptr, {0, 0, -5});
    // Flickers out of the world and back before a sync, so that the lists are brought up to date
    // (left out of the objects changed at random).
    Object* pulse = Object::Create("Pulse");
    pulse->AddComponent<RigidBody>()->SetIsKinematic(true);
    pulse->AddComponent<SphereCollider>();
    Step();
    ASSERT_EQ(PhysicsSystem::Get().CheckBookkeeping(), "");
    ASSERT_EQ(WatchErrors(true), "");

    std::mt19937 rng(11);
    auto pick = [&](size_t n) { return size_t(rng() % n); };
    auto anyObject = [&]() -> Object* {
        for (int tries = 0; tries < 20; ++tries)
            if (Object* o = objects[pick(objects.size())].get()) return o;
        return nullptr;
    };
    int made = 0;
    for (int i = 0; i < 800; ++i) {
        const int op = int(pick(10));
        Fighter& f = fighters[pick(fighters.size())];
        Object* o = anyObject();
        std::string what =
            "step " + std::to_string(i) + ", op " + std::to_string(op) + " on " + (o ? o->name : "-");
        switch (op) {
        case 0: // knock-down: the limbs enter the world and the hips leave the fighter
            for (auto& b : f.limbs)
                if (RigidBody* rb = b.get()) {
                    rb->SetSimulated(true);
                    rb->SetIsKinematic(false);
                }
            if (Object* h = f.hips.get()) h->SetParent(nullptr, true);
            break;
        case 1: // stand-up: the hips come back and the limbs leave the world
            if (Object* h = f.hips.get(); h && f.root.get() && !f.root->IsChildOf(*h))
                h->SetParent(f.root.get(), true);
            for (auto& b : f.limbs)
                if (RigidBody* rb = b.get()) {
                    rb->SetIsKinematic(true);
                    rb->SetSimulated(false);
                }
            break;
        case 2:
            if (o)
                if (auto* b = o->GetComponent<RigidBody>()) b->SetSimulated(!b->simulated());
            break;
        case 3:
            if (o)
                if (auto* c = o->GetComponent<Collider>()) c->SetEnabled(!c->enabled());
            break;
        case 4:
            if (o)
                if (auto* b = o->GetComponent<RigidBody>()) b->SetEnabled(!b->enabled());
            break;
        case 5:
            if (Object* to = pick(4) == 0 ? nullptr : anyObject(); o && (!to || !to->IsChildOf(*o)))
                o->SetParent(to, pick(2) == 0);
            break;
        case 6:
            if (o) o->SetActive(!o->activeSelf());
            break;
        case 7:
            if (o && pick(6) == 0) Object::DestroyImmediate(o);
            break;
        case 8:
            if (o && o != pulse)
                Limb("New" + std::to_string(made++), o, {0, 0.2f, 0})
                    ->GetComponent<RigidBody>()
                    ->SetSimulated(pick(2) == 0);
            break;
        default:
            if (o) o->transform().SetLocalPosition(o->transform().localPosition() + Vec3(0.1f, 0, 0));
            break;
        }
        const bool pulsed = i % 2 == 0;
        if (pulsed) {
            pulse->GetComponent<RigidBody>()->SetSimulated(false);
            pulse->GetComponent<RigidBody>()->SetSimulated(true);
        }
        if (pick(2) == 0) Step(1, 0.02f);
        Physics::OverlapSphere({0, 0, 0}, 0.1f); // brings the physics world up to date
        EXPECT_EQ(PhysicsSystem::Get().CheckBookkeeping(), "") << what;
        EXPECT_EQ(WatchErrors(pulsed), "") << what;
        if (HasFailure()) break;
    }
}

} // namespace

// A push looks only at what sits at or below a transform that changed, and at what entered the
// lists: moves, turns and scalings anywhere (fighters' roots, limbs, plain objects between a body
// and its collider, holders of static colliders), re-parentings of any of them, and bodies and
// colliders going in and out of the world, with steps and queries in between, must leave nothing
// for a walk over everything to push.
TEST_F(BookkeepingTest, PushesOfWhatChangedMissNothingThatMoved) {
    for (int f = 0; f < 3; ++f) {
        Object* root = Make("Fighter" + std::to_string(f), nullptr, {3.f * f, 0, 0});
        root->AddComponent<RigidBody>()->SetIsKinematic(true);
        root->AddComponent<CapsuleCollider>();
        Object* hips = Limb("Hips" + std::to_string(f), root, {0, 1, 0});
        hips->GetComponent<RigidBody>()->SetSimulated(f != 0); // one fighter upright: limbs out
        Object* arm = Limb("Arm" + std::to_string(f), hips, {0.3f, 0, 0});
        arm->GetComponent<RigidBody>()->SetSimulated(f != 0);
        Object* wrist = Make("Wrist" + std::to_string(f), arm, {0.2f, 0, 0});
        Make("Fist" + std::to_string(f), wrist, {0.1f, 0, 0})
            ->AddComponent<BoxCollider>()
            ->SetSize(Vec3(0.1f));
        // A collider below the root's own body, through a plain object.
        Make("Hand" + std::to_string(f), Make("Elbow" + std::to_string(f), root, {0.4f, 1, 0}), {0.2f, 0, 0})
            ->AddComponent<SphereCollider>()
            ->SetRadius(0.1f);
    }
    Object* holder = Make("Holder", nullptr, {0, 0, 5});
    Object* shelf = Make("Shelf", holder, {0, 1, 0});
    for (int i = 0; i < 3; ++i)
        Make("Wall" + std::to_string(i), shelf, {float(i), 0, 0})->AddComponent<BoxCollider>();
    Make("Loose", nullptr, {0, 0, -5});
    // Falling bodies, written back by each step, with a kinematic body and a plain collider below.
    for (int i = 0; i < 4; ++i) {
        Object* cart = Make("Cart" + std::to_string(i), nullptr, {2.f * float(i), 6.f, -3.f});
        cart->AddComponent<RigidBody>();
        cart->AddComponent<BoxCollider>()->SetSize(Vec3(0.4f));
        Object* rider = Make("Rider" + std::to_string(i), cart, {0, 0.5f, 0});
        rider->AddComponent<RigidBody>()->SetIsKinematic(true);
        rider->AddComponent<SphereCollider>()->SetRadius(0.1f);
        Make("Flag" + std::to_string(i), cart, {0.3f, 0.3f, 0})
            ->AddComponent<SphereCollider>()
            ->SetRadius(0.05f);
    }
    // Bodies enough that a push of a few changes looks only at them (each crate may move too).
    for (int i = 0; i < 64; ++i) {
        Object* crate = Make("Crate" + std::to_string(i), nullptr, {float(i % 8), 3.f, float(i / 8)});
        crate->AddComponent<RigidBody>()->SetIsKinematic(true);
        crate->AddComponent<BoxCollider>()->SetSize(Vec3(0.3f));
    }
    Step();
    ASSERT_EQ(PhysicsSystem::Get().CheckBookkeeping(), "");

    std::mt19937 rng(5);
    auto pick = [&](size_t n) { return size_t(rng() % n); };
    for (int i = 0; i < 1500; ++i) {
        // One to three changes, then a query (and sometimes a step) brings the world up to date.
        for (size_t n = 1 + pick(3); n > 0; --n) {
            Object* o = objects[pick(objects.size())].get();
            if (!o) continue;
            Transform& t = o->transform();
            switch (pick(8)) {
            case 6: // re-parented (bodies, colliders, what holds them), keeping the world pose or not
                if (Object* to = pick(4) == 0 ? nullptr : objects[pick(objects.size())].get();
                    !to || !to->IsChildOf(*o))
                    o->SetParent(to, pick(2) == 0);
                break;
            case 7: // a collider off and on: its next sync finds the body it now sits on
                if (auto* c = o->GetComponent<Collider>(); c && pick(3) == 0) c->SetEnabled(!c->enabled());
                break;
            case 4: // in or out of the world (a knock-down, a stand-up): the lists are edited
                if (auto* b = o->GetComponent<RigidBody>()) b->SetSimulated(!b->simulated());
                break;
            case 5: // now and then another layer, also on what is out of the world
                if (pick(8) == 0) o->layer = int(pick(3));
                break;
            case 0:
                t.SetLocalPosition(t.localPosition() + Vec3(0.05f * float(pick(3)) - 0.05f, 0.02f, 0.f));
                break;
            case 1:
                t.SetLocalRotation(t.localRotation() * math::Euler(Vec3(0.f, 7.f * float(pick(3)), 3.f)));
                break;
            case 2:
                t.SetLocalScale(Vec3(1.f + 0.1f * float(pick(3))));
                break;
            default:
                t.SetPosition(t.position() + Vec3(0.f, 0.f, 0.03f));
                break;
            }
        }
        if (pick(3) == 0) Step(1, 0.02f);
        Physics::OverlapSphere({0, 0, 0}, 0.1f);
        ASSERT_EQ(PhysicsSystem::Get().CheckBookkeeping(), "") << "round " << i;
    }
}

/*
 * Covers the small core pieces that other code builds on: events, the seeded random generator,
 * rotation helpers and the transform hierarchy. The transform tests go from single worked poses to
 * a long random run. What they guard is the cached world pose: a change anywhere above an object
 * must show at its next read, whatever was read or re-parented before. World positions are
 * compared with a small tolerance, while the combined setter is held to exact equality.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

struct Listener {
    // A sum of the received values, not a count of calls, so it also shows which raises arrived.
    int hits = 0;
    void On(int v) { hits += v; }
};

TEST(EventTest, MemberSubscriptionsAreRemovedByObjectAndMethodAndRaiseWorksOnASnapshot) {
    Event<int> e;
    Listener a, b;
    EXPECT_FALSE(e.HasSubscribers());
    e.Add(&a, &Listener::On);
    e.Add(&b, &Listener::On);
    e.Invoke(2);
    e.Remove(&a, &Listener::On);
    e.Invoke(1);
    EXPECT_EQ(a.hits, 2);
    // b heard both raises, 2 + 1, while a was removed after the first and stays at 2.
    EXPECT_EQ(b.hits, 3);
    int calls = 0;
    // Declared before the subscription because the handler captures it by reference; it holds the
    // real handle by the time Invoke runs the handler.
    Event<>::Handle h = 0;
    Event<> f;
    h = f.Add([&] {
        ++calls;
        f.Remove(h); // removing itself while raised is safe
    });
    f.Invoke();
    f.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(f.HasSubscribers());
}

TEST(RandomTest, SameSeedSameDrawsAndRangesHoldTheirBounds) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i)
        first.push_back(Random::Range(0, 10));
    // Setting the same state again must replay the same 100 draws from the beginning.
    Random::InitState(42);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Random::Range(0, 10), first[i]);
    bool sawZero = false, sawNine = false;
    // With integers the upper bound is excluded, so 0 to 9 must occur and 10 must not; the float
    // form may return both of its bounds. The draws continue from seed 42, so the outcome is the
    // same on each run.
    for (int i = 0; i < 10000; ++i) {
        const int v = Random::Range(0, 10);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 10);
        sawZero |= v == 0;
        sawNine |= v == 9;
        const float f = Random::Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
        ASSERT_LE(glm::length(Random::InsideUnitSphere()), 1.f + 1e-6f);
    }
    EXPECT_TRUE(sawZero && sawNine);
    // An empty range returns its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(MathTest, EulerAnglesApplyZThenXThenYAndRoundTrip) {
    // Yaw 90 turns forward (+Z) to +X.
    const Vec3 f = math::Euler(0, 90, 0) * Vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(-45, 0, 0), Vec3(80, 170, 5)}) {
        const Quat q = math::Euler(e);
        const Quat back = math::Euler(math::EulerAngles(q));
        // Compares the rotations, not the angles, since different angle triples can describe the
        // same turn.
        EXPECT_LT(math::Angle(q, back), 0.01f) << e.x << " " << e.y << " " << e.z;
    }
    const Quat look = math::LookRotation(Vec3(1, 0, 0));
    // LookRotation turns forward (+Z) to the given direction.
    EXPECT_NEAR((look * Vec3(0, 0, 1)).x, 1, 1e-5);
}

using TransformTest = testing_support::WorldTest;

TEST_F(TransformTest, WorldPoseFollowsTheParentAndReparentingKeepsItWhenAsked) {
    Object* p = Object::Create("p");
    Object* c = Object::Create("c", p);
    p->transform().SetPosition({1, 0, 0});
    p->transform().SetRotation(math::Euler(0, 90, 0));
    c->transform().SetLocalPosition({0, 0, 2});
    // The parent's yaw of 90 turns the local (0, 0, 2) into (2, 0, 0), and its position adds (1,
    // 0, 0).
    EXPECT_NEAR(glm::distance(c->transform().position(), Vec3(3, 0, 0)), 0, 1e-5);
    c->SetParent(nullptr, true);
    EXPECT_NEAR(glm::distance(c->transform().position(), Vec3(3, 0, 0)), 0, 1e-5);
    // With false the local values are kept instead of the world pose. At the root both were (3, 0,
    // 0), so that now becomes the local position and the child moves in the world.
    c->SetParent(p, false);
    EXPECT_NEAR(glm::distance(c->transform().localPosition(), Vec3(3, 0, 0)), 0, 1e-5);
    // A world position set under a turned parent has to be converted to local values and come back
    // unchanged when read.
    c->transform().SetPosition({0, 5, 0});
    EXPECT_NEAR(glm::distance(c->transform().position(), Vec3(0, 5, 0)), 0, 1e-5);
}

TEST_F(TransformTest, ACachedGrandchildPoseAndVersionFollowEveryChangeAbove) {
    Object* root = Object::Create("root");
    Object* mid = Object::Create("mid", root);
    Object* leaf = Object::Create("leaf", mid);
    mid->transform().SetLocalPosition({0, 1, 0});
    leaf->transform().SetLocalPosition({0, 0, 1});
    // This read matters beyond its check: it fills the leaf's cached pose, which the changes below
    // must then invalidate.
    EXPECT_NEAR(glm::distance(leaf->transform().position(), Vec3(0, 1, 1)), 0, 1e-5);
    const uint64_t v0 = leaf->transform().version();
    EXPECT_EQ(leaf->transform().version(), v0) << "reading changes nothing";

    root->transform().SetPosition({5, 0, 0}); // two levels up, after the leaf was read
    // The version is asked for before the position, so it has to notice the moved ancestor without
    // a pose read in between.
    EXPECT_NE(leaf->transform().version(), v0);
    EXPECT_NEAR(glm::distance(leaf->transform().position(), Vec3(5, 1, 1)), 0, 1e-5);
    mid->transform().SetLocalRotation(math::Euler(0, 90, 0));
    // The turned mid swings the leaf's offset from (0, 0, 1) to (1, 0, 0), added to mid's world
    // position (5, 1, 0).
    EXPECT_NEAR(glm::distance(leaf->transform().position(), Vec3(6, 1, 0)), 0, 1e-5);

    // Moved under another parent whose world values happen to be as fresh: still recomputed.
    Object* other = Object::Create("other");
    other->transform().SetPosition({0, 0, -3});
    (void)other->transform().position();
    leaf->SetParent(other, false);
    EXPECT_NEAR(glm::distance(leaf->transform().position(), Vec3(0, 0, -2)), 0, 1e-5);
}

TEST_F(TransformTest, SetPositionAndRotationGivesTheLocalValuesOfBothSettersBitForBit) {
    // The physics write-back sets both at once; a match must come out as with one setter after the
    // other. At the root, and under a moved, turned and unevenly scaled parent.
    Object* parent = Object::Create("parent");
    // Uneven numbers, so that a different order of arithmetic would be likely to show in the last
    // bits.
    parent->transform().SetPosition({1.3f, -0.7f, 2.1f});
    parent->transform().SetRotation(math::Euler(17, 41, -8));
    parent->transform().SetLocalScale({1.2f, 0.9f, 1.1f});
    Object* both = Object::Create("both", parent);
    Object* apart = Object::Create("apart", parent);
    const Vec3 at(0.31f, 1.7f, -2.9f);
    const Quat turn = math::Euler(-33, 12.5f, 71);
    // The cast gives both list elements the type Object*; a bare nullptr would keep the loop's
    // list type from being deduced.
    for (Object* under : {parent, static_cast<Object*>(nullptr)}) {
        both->SetParent(under, false);
        apart->SetParent(under, false);
        both->transform().SetPositionAndRotation(at, turn);
        apart->transform().SetPosition(at);
        apart->transform().SetRotation(turn);
        const Transform& a = both->transform();
        const Transform& b = apart->transform();
        // Exact comparison on purpose: a tolerance would hide the rounding differences this test
        // is looking for.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(a.localPosition()[i], b.localPosition()[i]) << (under ? "under the parent" : "root");
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(a.localRotation()[i], b.localRotation()[i]) << (under ? "under the parent" : "root");
    }
}

TEST_F(TransformTest, WorldPosesStayRightThroughAnyMixOfMovesReparentingsAndReads) {
    // Reads, moves and re-parentings in random order over a small tree, each read checked against
    // the pose composed from the local values up to the root.
    std::vector<Object*> objects;
    // Object i starts under object (i - 1) / 2, a binary tree: 1 and 2 under 0, 3 and 4 under 1,
    // and so on.
    for (int i = 0; i < 12; ++i)
        objects.push_back(Object::Create("o" + std::to_string(i), i ? objects[size_t(i - 1) / 2] : nullptr));
    // A local generator with a fixed seed, so a failing step number can be reached again by
    // rerunning. The shift drops the lowest bits, which repeat quickly in a generator of this
    // kind.
    uint32_t seed = 7;
    auto next = [&](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    // The reference result, computed without any cached world value: going up from the object,
    // each ancestor applies its scale, then its rotation, then its position.
    auto composed = [](const Object* o) {
        Vec3 p = o->transform().localPosition();
        for (const Object* a = o->parent(); a; a = a->parent()) {
            const Transform& t = a->transform();
            p = t.localPosition() + t.localRotation() * (t.localScale() * p);
        }
        return p;
    };
    for (int step = 0; step < 3000; ++step) {
        Object* o = objects[size_t(next(12))];
        switch (next(4)) {
        case 0:
            o->transform().SetLocalPosition(Vec3(next(7) - 3, next(5) - 2, next(7) - 3));
            break;
        case 1:
            o->transform().SetLocalRotation(math::Euler(0, float(next(8) * 45), float(next(4) * 30)));
            break;
        case 2: {
            Object* to = objects[size_t(next(12))];
            // An object may not go under itself or one of its descendants, as that would close a
            // loop in the tree. One time in five on average it is detached to the root instead,
            // and the world pose is kept about half of the time.
            if (to != o && !to->IsChildOf(*o)) o->SetParent(next(5) == 0 ? nullptr : to, next(2) == 0);
            break;
        }
        default:
            // Only this case reads a world pose, so several changes can pile up on a stale cache
            // before it is checked. The assertion ends the run at the first mismatch.
            ASSERT_LT(glm::distance(o->transform().position(), composed(o)), 1e-3f) << "step " << step;
        }
    }
}

} // namespace

TEST(RandomTest, ARunSeedsFromTheCommandLineElseAWindowFromTheClockElseOne) {
    struct {
        bool given;
        uint64_t seed;
        bool windowed;
        uint64_t clock;
        uint64_t expected;
    } fixed[] = {
        {true, 7, true, 123, 7}, {true, 0, true, 456, 0}, {true, 9, false, 1, 9}, {false, 9, false, 77, 1}};
    for (const auto& c : fixed)
        EXPECT_EQ(Random::RunSeed(c.given, c.seed, c.windowed, c.clock), c.expected);
    // Without --seed, two windows launched at different moments play different matches.
    const uint64_t a = Random::RunSeed(false, 1, true, 1'700'000'000'000'000'000ull);
    // One clock unit later than a, the smallest possible difference between two launches.
    const uint64_t b = Random::RunSeed(false, 1, true, 1'700'000'000'000'000'001ull);
    EXPECT_NE(a, b);
    Random::InitState(a);
    // A wide range makes it very unlikely that two different seeds give the same first draw by
    // chance.
    const int first = Random::Range(0, 1 << 30);
    Random::InitState(b);
    EXPECT_NE(Random::Range(0, 1 << 30), first);
}

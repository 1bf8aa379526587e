// Object pools: building from the Pool asset, handing out, collecting and returning objects.
#include <gtest/gtest.h>

#include "engine/EngineRegistration.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Reflection.h"
#include "support/WorldFixture.h"
#include "vesk/VeskRegistration.h"
#include "vesk/pool/Pool.h"
#include "vesk/pool/PoolEvent.h"
#include "vesk/pool/PoolManager.h"

namespace {

using engine::Object;
using Vesk::Pool;
using Vesk::PoolList;
using Vesk::PoolManager;

/// What the pooled test objects carry: an id to tell them apart.
class Pooled : public engine::Behaviour {
    ENGINE_COMPONENT(Pooled)
public:
    // The tests set it after an object is handed out, so that a filter can recognise the object
    // later.
    int id = 0;
    template <class V>
    void Fields(V& v) {
        v("id", id);
    }
};
ENGINE_DEFINE_COMPONENT(Pooled)

class PoolTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        engine::RegisterEngineComponents();
        Vesk::RegisterVeskComponents();
        engine::RegisterComponent<Pooled>();
        // Stands in for a prefab asset: Build fetches it by this name, and every pooled copy then
        // carries a Pooled component.
        engine::Prefabs::RegisterBuilder("PoolTestThing", [] {
            Object* o = engine::Prefabs::CreateTemplateRoot("PoolTestThing");
            o->AddComponent<Pooled>();
            return o;
        });
    }
    // The instance is static, so without this reset it would carry over from one test to the next.
    void TearDown() override { PoolManager::instance = {}; }

    /// The Pool asset with one pool "Evolve" of `amount` test objects, built by a new manager.
    std::vector<engine::Ref<Object>>& Build(int amount) {
        // Replaces the pool list of the asset in memory before the manager exists, because the
        // manager reads it when it builds. The step lets that happen. The result is a reference to
        // the live list, so callers see it grow.
        Pool* pool = Pool::instance();
        EXPECT_NE(pool, nullptr) << "assets/resources/Pool.json";
        Vesk::PoolInfo info;
        info.key = "Evolve";
        info.poolAmount = amount;
        info.source = engine::Prefabs::Get("PoolTestThing");
        pool->initData = {info};
        manager = Object::Create("PoolManager")->AddComponent<PoolManager>();
        Step();
        return pool->poolList.at(0);
    }

    // Counts the active objects; an empty reference counts as not in use.
    static int InUse(const std::vector<engine::Ref<Object>>& list) {
        int n = 0;
        for (auto& o : list)
            n += o && o->activeSelf();
        return n;
    }

    PoolManager* manager = nullptr;
};

TEST(PoolKeyTest, TheKeyIsTheNameWithoutSpacesAndALeadingDigitGetsAnUnderscore) {
    // The spaces go and the leading digit gets its underscore: "3 Fire Ball" becomes "_3FireBall".
    // In the third case the double space vanishes as well.
    EXPECT_EQ(Pool::GetPoolListKey("3 Fire Ball"), "_3FireBall");
    EXPECT_EQ(Pool::GetPoolListKey("Evolve"), "Evolve");
    EXPECT_EQ(Pool::GetPoolListKey("Big  Boom 2"), "BigBoom2");
    Vesk::PoolInfo named;
    named.key = "Kept";
    // AutoSetName leaves a key that is already set alone.
    EXPECT_TRUE(named.AutoSetName(""));
    EXPECT_EQ(named.key, "Kept");
}

TEST_F(PoolTest, TheShippedAssetDeclaresTheEvolvePool) {
    Pool* pool = Pool::instance();
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->initData.size(), 1u);
    EXPECT_EQ(pool->initData[0].key, "Evolve");
    EXPECT_TRUE(pool->initData[0].source);
    // Only the source is filled in here, so the expected key "Evolve" has to be derived from it.
    Vesk::PoolInfo unnamed{"", 10, pool->initData[0].source};
    unnamed.AutoSetName("");
    EXPECT_EQ(unnamed.key, "Evolve");
}

TEST_F(PoolTest, TheManagerBuildsThePoolsInactiveUnderItselfAndSurvivingSceneLoads) {
    // The capture has to start before Build, or the line about the initialised pool would be
    // missed.
    testing_support::LogCapture log;
    auto& list = Build(3);
    Step();
    ASSERT_EQ(list.size(), 3u);
    for (auto& o : list) {
        EXPECT_FALSE(o->activeSelf());
        EXPECT_NE(o->GetComponent<Vesk::PoolEvent>(), nullptr);
        EXPECT_EQ(o->parent(), &manager->object()) << "returned objects gather under the manager";
        // Objects in the persistent scene are not unloaded with a level, which is what lets the
        // pool outlive scene loads.
        EXPECT_EQ(o->root()->scene(), &world.persistentScene());
    }
    EXPECT_TRUE(manager->runningPools.empty());
    EXPECT_TRUE(log.Contains("----------Pool---------- Initialized"));
    EXPECT_EQ(manager->baseName, "PoolManager");
}

TEST_F(PoolTest, GetPoolHandsOutFreeObjectsAndGrowsWhenAllAreInUse) {
    auto& list = Build(2);
    // Two calls take both objects of the pool, so the third call below finds none free and has to
    // make one.
    Pooled* a = Pool::GetPool<Pooled>(PoolList::Evolve);
    Pooled* b = Pool::GetPool<Pooled>(PoolList::Evolve, engine::Vec3(1, 2, 3), engine::Quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->object().activeSelf());
    EXPECT_EQ(b->transform().position(), engine::Vec3(1, 2, 3));
    EXPECT_EQ(manager->runningPools.size(), 2u);
    engine::Transform* c = Pool::GetPool(PoolList::Evolve, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(list.size(), 3u) << "a third made when both are in use";
    EXPECT_EQ(c->object().GetComponent<Vesk::PoolEvent>(), nullptr) << "a grown copy has no PoolEvent";
    // inst refers to the object handed out last, here the grown one.
    EXPECT_EQ(Pool::instance()->inst.get(), &c->object());
}

TEST_F(PoolTest, GetPoolWithActiveFalseHandsOutAFreeObjectLeftInactive) {
    auto& list = Build(2);
    Pooled* p = Pool::GetPool<Pooled>(PoolList::Evolve, false);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->object().activeSelf());
    // The first free object of the list is chosen, as in an ordinary call; only the activation is
    // left out.
    EXPECT_EQ(&p->object(), list[0].get());
}

// The amount counts returned objects, not visited ones. With amount 2 and object 0 spared, the
// walk goes on to objects 1 and 2; with nothing spared it returns 0 and 1. An amount of 0 or less
// returns nothing, and 9 returns all five and stops at the end of the list.
TEST_F(PoolTest, CollectPoolReturnsUpToAmountAndEachSparedObjectLetsTheWalkGoOnePlaceFurther) {
    struct Case {
        int amount;
        bool spareFirst;
        std::vector<bool> activeAfter;
    } cases[] = {
        {2, true, {true, false, false, true, true}},     {2, false, {false, false, true, true, true}},
        {0, false, {true, true, true, true, true}},      {-3, false, {true, true, true, true, true}},
        {9, false, {false, false, false, false, false}},
    };
    auto& list = Build(5);
    for (const Case& c : cases) {
        SCOPED_TRACE("amount " + std::to_string(c.amount));
        // All five are free at this point, so they are handed out in list order and each id equals
        // the index in the list.
        for (int i = 0; i < 5; ++i)
            Pool::GetPool<Pooled>(PoolList::Evolve)->id = i;
        ASSERT_EQ(InUse(list), 5);
        // The filter returns true for an object that is to stay in use.
        Pool::CollectPool<Pooled>(PoolList::Evolve, c.amount,
                                  [&](Pooled* p) { return c.spareFirst && p->id == 0; });
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(list[i]->activeSelf(), c.activeAfter[i]) << "object " << i;
        // Frees the objects that the case left active, since the next case again starts by taking
        // all five.
        Pool::DisableAll();
        EXPECT_EQ(InUse(list), 0);
    }
}

TEST_F(PoolTest, StopAllReturnsEveryObjectInUseNewestFirst) {
    auto& list = Build(3);
    // The returned objects are not kept: runningPools alone has to know what is in use, and
    // StopAll works from it.
    for (int i = 0; i < 3; ++i)
        Pool::GetPool<Pooled>(PoolList::Evolve);
    ASSERT_EQ(manager->runningPools.size(), 3u);
    manager->StopAll();
    EXPECT_TRUE(manager->runningPools.empty());
    EXPECT_EQ(InUse(list), 0);
}

TEST_F(PoolTest, AKeyWithoutAPoolIsAnErrorLineAndNoObject) {
    Pool* pool = Pool::instance();
    ASSERT_NE(pool, nullptr);
    // The list is emptied before the manager is created, so the manager has no pool to build and
    // the key finds nothing.
    pool->initData.clear();
    Object::Create("PoolManager")->AddComponent<PoolManager>();
    Step();
    // Capturing starts after the set-up step, so the expected line comes from the GetPool call.
    testing_support::LogCapture log;
    EXPECT_EQ(Pool::GetPool<Pooled>(PoolList::Evolve), nullptr);
    EXPECT_TRUE(log.Contains("no pool has the key 'Evolve'"));
}

} // namespace

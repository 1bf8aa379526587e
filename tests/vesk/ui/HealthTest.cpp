/*
 * Checks the health bars: how a bar turns health into a fill and a visible state, and how
 * HealthManager creates and turns bars. The fixture builds one template bar and hands it to the
 * manager as its source. CreateHealth makes copies of it under a fighter, and the manager then
 * adjusts the copies it still lists when the world steps.
 */
#include "vesk/ui/Health.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "support/WorldFixture.h"
#include "vesk/ui/HealthManager.h"

#include <gtest/gtest.h>

#include <vector>

using Vesk::Health;
using Vesk::HealthManager;

namespace {

class HealthBars : public testing_support::WorldTest {
protected:
    HealthManager* manager = nullptr;
    Health* source = nullptr;

    void SetUp() override {
        manager = engine::Object::Create("health manager")->AddComponent<HealthManager>();
        engine::Object* bar = engine::Object::Create("bar template");
        bar->AddComponent<engine::SpriteRenderer>();
        // This uneven scale is the size that created bars must have in the world, whatever the
        // scale of their parent.
        bar->transform().SetLocalScale({0.5f, 0.1f, 1});
        source = bar->AddComponent<Health>();
        manager->Source = source;
        // Added to the offset of every bar the manager creates, which lifts the bars two units
        // above their parent.
        manager->position = {0, 2, 0};
    }
    static float Fill(Health& h) { return h.spriteRenderer()->material()->GetFloat(h.property, -1); }
    static bool Shown(Health& h) { return h.spriteRenderer()->enabled(); }
};

TEST_F(HealthBars, ABarShowsOnlyBetweenEmptyAndFull) {
    std::vector<int> changes;
    source->onValueChanged = [&](int h) { changes.push_back(h); };
    source->LoadHealth(100);
    // A full bar is hidden although its fill is 1, and an empty one is hidden too.
    EXPECT_FALSE(Shown(*source));
    EXPECT_FLOAT_EQ(Fill(*source), 1.f);
    source->SetHealth(40);
    EXPECT_TRUE(Shown(*source));
    // The fill is the health divided by the loaded full health: 40 / 100 = 0.4.
    EXPECT_FLOAT_EQ(Fill(*source), 0.4f);
    EXPECT_FLOAT_EQ(source->spriteRenderer()->material()->Fill(), 0.4f); // the renderer cuts by it
    source->SetHealth(0);
    EXPECT_FALSE(Shown(*source));
    EXPECT_EQ(source->health(), 0);
    // Loading reports a change as well, so the 100 comes first.
    EXPECT_EQ(changes, (std::vector<int>{100, 40, 0}));

    int reported = -1; // no renderer and no full health: still stores and reports
    engine::Object* lone = engine::Object::Create("lone");
    Health* loneBar = lone->AddComponent<Health>();
    loneBar->onValueChanged = [&](int h) { reported = h; };
    loneBar->SetHealth(7);
    EXPECT_EQ(reported, 7);
}

TEST_F(HealthBars, CreatedBarsKeepTheTemplatesWorldSizeOnAScaledHandler) {
    engine::Object* fighter = engine::Object::Create("fighter");
    fighter->transform().SetLocalScale({2, 2, 2});
    fighter->transform().SetPosition({10, 0, 0});
    Health* bar = manager->CreateHealth(100, {0, 0.5f, 0}, fighter->transform());
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar, source);
    EXPECT_EQ(bar->transform().parent(), &fighter->transform());
    EXPECT_EQ(bar->startHealth, 100);
    EXPECT_FALSE(Shown(*bar));
    // The manager's height 2 plus the offset 0.5 gives 2.5. This is the local position; it is not
    // divided by the fighter's scale of 2.
    EXPECT_EQ(bar->transform().localPosition(), engine::Vec3(0, 2.5f, 0));
    const engine::Vec3 world = bar->transform().lossyScale();
    // Under a parent scaled by 2, the local scale has to be halved to 0.25 to keep a world width
    // of 0.5.
    EXPECT_NEAR(world.x, 0.5f, 1e-5f);
    EXPECT_NEAR(world.y, 0.1f, 1e-5f);
    EXPECT_NEAR(world.z, 1.f, 1e-5f);
    // The template itself is not in the list; only created bars are.
    ASSERT_EQ(manager->healths().size(), 1u);

    const engine::Quat turned = engine::math::Euler(0, 90, 0);
    Health* turnedBar = manager->CreateHealth(50, {}, turned, fighter->transform());
    // The angle between the rotations is compared, not the components, since q and -q are the same
    // rotation.
    EXPECT_NEAR(engine::math::Angle(turnedBar->transform().rotation(), turned), 0.f, 0.01f);

    manager->Source = nullptr;
    EXPECT_EQ(manager->CreateHealth(100, {}, fighter->transform()), nullptr);
}

TEST_F(HealthBars, TheManagerTurnsLiveBarsOnlyWhenRotationIsLocked) {
    engine::Object* fighter = engine::Object::Create("fighter");
    fighter->transform().SetEulerAngles({0, 45, 0});
    Health* a = manager->CreateHealth(100, {}, fighter->transform());
    Health* b = manager->CreateHealth(100, {}, fighter->transform());
    Health* c = manager->CreateHealth(100, {}, fighter->transform());
    manager->rotationConstraint = {30, 0, 0};
    Step();
    // Without the lock the constraint has no effect, and the bar simply follows the fighter's 45
    // degrees.
    EXPECT_NEAR(engine::math::Angle(a->transform().rotation(), engine::math::Euler(0, 45, 0)), 0.f, 0.01f);

    manager->lockRotation = true;
    Step();
    // The constraint is a world rotation: the fighter's 45 degrees no longer show in the bar.
    EXPECT_NEAR(engine::math::Angle(a->transform().rotation(), engine::math::Euler(30, 0, 0)), 0.f, 0.01f);

    engine::Object::Destroy(&b->object()); // a destroyed bar is skipped
    c->SetEnabled(false);                  // a disabled bar leaves the list for good
    // No step runs between disabling and enabling, so the bar must leave the list at the moment it
    // is disabled.
    c->SetEnabled(true);
    engine::Object* target = engine::Object::Create("camera");
    target->transform().SetPosition({0, 2, -10}); // level with the bars
    manager->lookTransform = &target->transform();
    // Gives c a known rotation; if the manager still turned it, it would end at 180 degrees like
    // a.
    c->transform().SetRotation(engine::math::Identity());
    Step(2);
    EXPECT_EQ(manager->healths().size(), 1u);
    // The target lies straight along -z, so facing it is a turn of 180 degrees about y. The 30
    // degrees of the constraint are still set but no longer count once there is a target.
    EXPECT_NEAR(engine::math::Angle(a->transform().rotation(), engine::math::Euler(0, 180, 0)), 0.f, 0.01f);
    EXPECT_NEAR(engine::math::Angle(c->transform().rotation(), engine::math::Identity()), 0.f, 0.01f);
}

} // namespace

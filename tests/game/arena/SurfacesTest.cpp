// Water and metal surfaces over a kill zone, with real fighters dropped onto them.
#include <gtest/gtest.h>

#include "../fighters/FighterScene.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/Registration.h"
#include "game/arena/Surfaces.h"
#include "game/match/MatchEvents.h"
#include "game/match/UI.h"
#include "vesk/audio/Audio.h"

namespace {

using engine::Object;
using engine::Vec3;
using Vesk::AudioList;

class SurfacesTest : public fighter_test::FighterScene {
protected:
    void SetUp() override {
        FighterScene::SetUp();
        RegisterAllComponents();
        // No floor here: the surfaces lie over a kill zone, as in the arenas.
        Object::Destroy(floor);
        floor = nullptr;
        sound_ = Vesk::Audio::onPlayed().Add([this](AudioList k) { sounds.push_back(k); });
    }
    void TearDown() override {
        Vesk::Audio::onPlayed().Remove(sound_);
        UI::instance = {};
        FighterScene::TearDown();
    }

    /// A surface whose top is at y = 0 with a kill zone 0.25 below it, as the arena generator lays them.
    template <class S>
    Object* Surface(Vec3 center = {0, 0, 0}) {
        Object* s = Box("Surface", center + Vec3(0, -0.1f, 0), {12, 0.2f, 12}, "Untagged", 4);
        s->AddComponent<S>();
        Box("KillZone", center + Vec3(0, -0.75f, 0), {12, 1, 12}, "Finish");
        return s;
    }

    /// A knocked-down fighter whose hips are held at `hips`, its own root body high up and out of
    /// the way: its legs and arms hang down from there.
    Interactive* KnockedDownWithHipsAt(Vec3 hips) {
        Interactive* f = Fighter({0, 3, 0});
        f->body()->SetUseGravity(false);
        Run(0.15f);
        f->AddForceExternal(Vec3(0), 0);
        f->body()->SetIsKinematic(true);
        f->col()->SetEnabled(false);
        engine::RigidBody* h = Hips(f);
        EXPECT_EQ(h->object().parent(), nullptr) << "the knock-down takes the hips out of the fighter";
        h->SetIsKinematic(true);
        h->transform().SetPosition(hips);
        return f;
    }

    /// The splashes alive now.
    static std::vector<TimedDestroy*> Splashes() {
        return engine::World::current().FindObjectsOfType<TimedDestroy>();
    }

    /// Upright fighters that have run their start-up above the surface, then are let fall together.
    std::vector<Interactive*> DroppedFighters(const std::vector<Vec3>& at) {
        std::vector<Interactive*> out;
        for (const Vec3& p : at) {
            out.push_back(Fighter(p, "Fighter" + std::to_string(out.size())));
            out.back()->body()->SetUseGravity(false);
        }
        Run(0.15f); // start-up: skin, upright root body
        for (Interactive* f : out) {
            f->body()->SetUseGravity(true);
            f->body()->SetIsKinematic(false);
        }
        return out;
    }
    Interactive* DroppedFighter(Vec3 at) { return DroppedFighters({at}).front(); }

    std::vector<AudioList> sounds;

private:
    uint64_t sound_ = 0;
};

TEST_F(SurfacesTest, AFighterLandingOnWaterSplashesDropsThroughAndDiesOnTheKillZone) {
    Surface<WaterSurface>();
    Interactive* f = DroppedFighter({1, 0.6f, 2});
    for (int i = 0; i < 120 && Splashes().empty(); ++i)
        Step();
    ASSERT_EQ(Splashes().size(), 1u);
    const Vec3 at = Splashes().front()->transform().position();
    EXPECT_NEAR(at.y, 0, 0.05f) << "at the contact point on the surface";
    EXPECT_NEAR(at.x, 1, 0.4f);
    EXPECT_NEAR(at.z, 2, 0.4f);
    EXPECT_EQ(sounds, std::vector<AudioList>{AudioList::Water});
    EXPECT_FALSE(f->col()->enabled()) << "the root collider is off";
    Run(1);
    EXPECT_EQ(f->interactiveState, Interactive::InteractiveState::Death) << "dropped onto the kill zone";
    EXPECT_EQ(MatchEvents::Counts().splashes, 1);
}

TEST_F(SurfacesTest, MetalPlaysTheDeathSound) {
    Surface<MetalSurface>();
    DroppedFighter({0, 0.6f, 0});
    Run(1);
    EXPECT_EQ(sounds, std::vector<AudioList>{AudioList::Death});
}

TEST_F(SurfacesTest, TwoFightersLandingInOneStepMakeTwoSplashesAndTwoSounds) {
    Surface<WaterSurface>();
    DroppedFighters({{-2, 0.6f, 0}, {2, 0.6f, 0}});
    for (int i = 0; i < 120 && Splashes().empty(); ++i)
        Step();
    EXPECT_EQ(Splashes().size(), 2u) << "both in the same step";
    EXPECT_EQ(sounds, (std::vector<AudioList>{AudioList::Water, AudioList::Water}));
}

TEST_F(SurfacesTest, ALimbMakesNoSplashButTheHipsOfAThrownFighterDo) {
    Surface<WaterSurface>();
    // Hips held above the water, higher than the probe reaches the kill zone from: the legs and
    // arms hang into the water.
    Interactive* f = KnockedDownWithHipsAt({0, 0.8f, 0});
    engine::RigidBody* hips = Hips(f);
    Run(1);
    ASSERT_NE(f->interactiveState, Interactive::InteractiveState::Death);
    EXPECT_TRUE(Splashes().empty()) << "limbs have no Interactive of their own";
    EXPECT_TRUE(sounds.empty());
    // Laid flat and let go, the hips land too: they lead the thrown body and count as its root.
    hips->transform().SetPosition({-3, 0.6f, 0});
    hips->transform().SetRotation(engine::math::AngleAxis(90, Vec3(1, 0, 0)));
    hips->SetIsKinematic(false);
    Run(1);
    EXPECT_EQ(MatchEvents::Counts().splashes, 1);
    EXPECT_EQ(sounds, std::vector<AudioList>{AudioList::Water});
}

TEST_F(SurfacesTest, AThrownFighterLyingOnTheSurfaceDiesEvenWithItsHipsProppedUp) {
    // Its limbs rest on the slab (only a root body drops through), holding the hips up.
    for (const float kind : {0.f, 1.f}) {
        if (kind == 0)
            Surface<WaterSurface>();
        else
            Surface<MetalSurface>({20, 0, 0});
        for (const float height : {0.25f, 0.55f, 0.7f}) {
            Interactive* f = KnockedDownWithHipsAt({20 * kind, height, 0});
            Run(0.5f);
            EXPECT_EQ(f->interactiveState, Interactive::InteractiveState::Death)
                << (kind == 0 ? "water" : "metal") << ", hips " << height << " m above it";
        }
    }
}

TEST_F(SurfacesTest, TheSplashGoesTwoSecondsLaterAlsoWhenTheMatchEndsMeanwhile) {
    Surface<WaterSurface>();
    DroppedFighter({0, 0.6f, 0});
    for (int i = 0; i < 120 && Splashes().empty(); ++i)
        Step();
    ASSERT_EQ(Splashes().size(), 1u);
    Object::Create("UI")->AddComponent<UI>()->CaculateScores({});
    Run(1.9f);
    EXPECT_EQ(Splashes().size(), 1u) << "still there after 1.9 s";
    Run(0.15f);
    EXPECT_TRUE(Splashes().empty()) << "gone after 2 s";
}

} // namespace

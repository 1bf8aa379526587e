// A knocked-down fighter in a real physics world: the ground probe, standing up, kill zones below
// and the instant pose restore.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/fighters/FighterScene.h"

using namespace engine;
using fighter_test::FighterScene;
using State = Interactive::InteractiveState;

namespace {

class RecoveryTest : public FighterScene {
protected:
    /// Runs frames until the fighter's probe has run `probes` more times (its count changes or is
    /// reset); returns false if that takes longer than a second.
    bool RunProbes(Interactive* f, int probes) {
        for (int i = 0; i < probes; ++i) {
            const int before = f->groundContacts();
            bool seen = false;
            for (int frame = 0; frame < 60 && !seen; ++frame) {
                Step();
                seen = f->groundContacts() != before || f->walkingUp();
            }
            if (!seen) return false;
        }
        return true;
    }
};

} // namespace

TEST_F(RecoveryTest, AFighterLyingOnTheGroundStandsUpAfterTenProbesInARow) {
    Interactive* f = Fighter({0, 0, 0});
    Settle();
    KnockDownAndPin(f, 0.3f);
    ASSERT_TRUE(RunProbes(f, 9));
    EXPECT_EQ(f->groundContacts(), 9);
    EXPECT_FALSE(f->walkingUp());
    ASSERT_TRUE(RunProbes(f, 1));
    EXPECT_TRUE(f->walkingUp());
    EXPECT_EQ(f->groundContacts(), 0);
    EXPECT_EQ(f->interactiveState, State::BeingAttack); // a target again only at the end
    Run(0.8f);
    EXPECT_EQ(f->interactiveState, State::Default);
    EXPECT_FALSE(f->walkingUp());
    EXPECT_TRUE(f->animator()->enabled());
    EXPECT_EQ(Hips(f)->object().parent(), &f->character()->object());
    EXPECT_EQ(f->body()->mass(), 50);
    EXPECT_TRUE(f->col()->enabled());
    for (auto& b : f->character()->rigidbodies())
        EXPECT_TRUE(b->isKinematic());
}

TEST_F(RecoveryTest, AFighterWhoseHipsAreHeldHighStandsUpOnlyAfterLyingStillAWhile) {
    // Hips held above the probe's reach: by the fighter's own limbs (0.6 m, as a ragdoll folded on
    // its knees lies) or by something that is not the floor (1.5 m). Such a fighter cannot be hit
    // while down, so lying there for ever would stall the match.
    float x = 0;
    for (float height : {0.6f, 1.5f}) {
        SCOPED_TRACE(height);
        Interactive* f = Fighter({x, 0, 0});
        Settle();
        KnockDownAndPin(f, height, x);
        x += 5;
        Run(2.5f);
        EXPECT_EQ(f->interactiveState, State::BeingAttack);
        EXPECT_EQ(f->groundContacts(), 0);
        EXPECT_FALSE(f->walkingUp());
        Run(1.5f);
        EXPECT_TRUE(f->walkingUp() || f->interactiveState == State::Default);
    }
}

TEST_F(RecoveryTest, AFighterKnockedDownOntoACrateStandsUpOnIt) {
    // A real ragdoll falling onto an untagged crate 0.8 m high: the probe finds the crate, never the
    // floor, until the body has lain still.
    Box("Crate", {5, 0.4f, 0}, {2, 0.8f, 2});
    Interactive* f = Fighter({5, 0.8f, 0});
    Settle();
    f->AddForceExternal(Vec3(0), 0);
    Run(1.5f);
    EXPECT_EQ(f->interactiveState, State::BeingAttack);
    EXPECT_GT(Hips(f)->transform().position().y, 0.8f) << "the ragdoll lies on the crate";
    Run(5);
    EXPECT_EQ(f->interactiveState, State::Default);
    EXPECT_GT(f->transform().position().y, 0.6f) << "standing on the crate";
}

TEST_F(RecoveryTest, AProbeOnAnythingButGroundStartsTheCountAgain) {
    Box("Crate", {5, 0.05f, 0}, {1, 0.1f, 1}); // untagged, default layer
    Interactive* f = Fighter({0, 0, 0});
    Settle();
    KnockDownAndPin(f, 0.3f);
    ASSERT_TRUE(RunProbes(f, 9));
    EXPECT_EQ(f->groundContacts(), 9);
    Hips(f)->transform().SetPosition({5, 0.3f, 0});
    ASSERT_TRUE(RunProbes(f, 1));
    EXPECT_EQ(f->groundContacts(), 0);
    Hips(f)->transform().SetPosition({0, 0.3f, 0});
    ASSERT_TRUE(RunProbes(f, 9));
    EXPECT_FALSE(f->walkingUp());
    ASSERT_TRUE(RunProbes(f, 1));
    EXPECT_TRUE(f->walkingUp());
}

TEST_F(RecoveryTest, TheProbeRunsAtMostEveryFiftyMillisecondsOfRealTime) {
    Interactive* f = Fighter({0, 0, 0});
    Settle();
    KnockDownAndPin(f, 0.3f);
    // Five physics steps per frame: still one probe per 0.05 s of real time at most.
    Time::SetFixedDeltaTime(0.002f);
    Step(40, 0.01f); // 0.4 s of real time, 200 physics steps
    EXPECT_GE(f->groundContacts(), 5);
    EXPECT_LE(f->groundContacts(), 8);
    EXPECT_FALSE(f->walkingUp());
}

TEST_F(RecoveryTest, OnlyKillZonesOnTheDefaultLayerKillThroughTheProbe) {
    struct Case {
        int layer;
        bool dies;
    };
    float x = 0;
    for (Case c : {Case{8, false}, Case{0, true}}) {
        SCOPED_TRACE(c.layer);
        // A kill zone 0.2 m thick whose top is 0.8 m under the hips of an upright fighter.
        Interactive* f = Fighter({x, 0.3f, 0});
        Box("Pit", {x, 0.2f, 0}, {1, 0.2f, 1}, "Finish", c.layer);
        x += 5;
        Step(6);
        EXPECT_EQ(f->interactiveState == State::Death, c.dies);
    }
}

TEST_F(RecoveryTest, AKnockedDownFighterWhoseHipsLieOverAKillZoneDies) {
    Box("Pit", {5, 0.05f, 0}, {1, 0.1f, 1}, "Finish");
    Interactive* f = Fighter({0, 0, 0});
    Settle();
    KnockDownAndPin(f, 0.3f);
    ASSERT_TRUE(RunProbes(f, 3));
    EXPECT_EQ(f->groundContacts(), 3);
    Hips(f)->transform().SetPosition({5, 0.7f, 0}); // 0.6 m above the pit: only the long probe reaches
    Step(6);
    EXPECT_EQ(f->interactiveState, State::Death);
    EXPECT_EQ(f->groundContacts(), 0);
}

TEST_F(RecoveryTest, AFighterFacesWorldForwardAfterStandingUp) {
    Interactive* f = Fighter({0, 0, 0});
    f->transform().SetRotation(math::Euler(0, 120, 0));
    Settle();
    KnockDownAndPin(f, 0.2f);
    f->transform().SetRotation(math::Euler(30, 200, 10));
    Run(2);
    ASSERT_EQ(f->interactiveState, State::Default);
    EXPECT_NEAR(math::Angle(f->transform().rotation(), math::Identity()), 0, 0.5f);
    // The bones are back in the stand pose they had when the rig started.
    Character* ch = f->character();
    const auto& bodies = ch->rigidbodies();
    for (size_t i = 0; i < bodies.size(); ++i)
        EXPECT_NEAR(math::Distance(bodies[i]->transform().localPosition(), ch->bonePos[i]), 0, 0.05f)
            << bodies[i]->object().name;
}

TEST_F(RecoveryTest, RestorePoseBringsBackAnInactiveKnockedDownFighterAtOnce) {
    Interactive* f = Fighter({0, 0, 0});
    Settle();
    f->AddForceExternal({0, 0, 200});
    Run(0.3f);
    const Vec3 hips = Hips(f)->transform().position();
    f->object().SetActive(false);
    f->RestorePose();
    EXPECT_EQ(f->interactiveState, State::Default);
    EXPECT_EQ(Hips(f)->object().parent(), &f->character()->object());
    EXPECT_NEAR(math::Distance(f->transform().position(), hips), 0, 1e-4f);
    EXPECT_NEAR(math::Angle(f->transform().rotation(), math::Identity()), 0, 0.01f);
    EXPECT_TRUE(f->animator()->enabled());
    EXPECT_EQ(f->body()->mass(), 50);
    EXPECT_EQ(f->body()->constraints(), RigidbodyConstraints::FreezeRotation);
    for (auto& b : f->character()->rigidbodies())
        EXPECT_TRUE(b->isKinematic());
}

TEST_F(RecoveryTest, AFighterThatDiesWhileStandingUpStaysDead) {
    Interactive* f = Fighter({0, 0, 0});
    Settle();
    KnockDownAndPin(f, 0.3f);
    ASSERT_TRUE(RunProbes(f, 10));
    ASSERT_TRUE(f->walkingUp());
    Run(0.2f); // in the blend
    f->Die();
    Run(0.8f); // the blend's and the settling's time, before the departure puts it away
    EXPECT_EQ(f->interactiveState, State::Death);
    EXPECT_FALSE(f->walkingUp());
    EXPECT_EQ(f->score, -1001);
}

TEST_F(RecoveryTest, AnUprightFighterStandingOnAKillZoneDiesHoweverMuchItHasGrown) {
    // Kills grow a fighter and lift its hips further above its feet than the probe's metre.
    float x = 0;
    for (float scale : {1.f, 1.4f}) {
        SCOPED_TRACE(scale);
        Box("Pit", {x, 0.2f, 0}, {1, 0.2f, 1}, "Finish");
        Interactive* f = Fighter({x, 0.3f, 0});
        f->transform().SetLocalScale(Vec3(scale));
        x += 5;
        Step(6);
        EXPECT_EQ(f->interactiveState, State::Death);
    }
}

TEST_F(RecoveryTest, AFighterThatCameToRestHangingOverTheFloorsEdgeStandsUpAfterAWhile) {
    // The hips lie just past the floor's edge (x = 20): no floor straight below them.
    Interactive* f = Fighter({0, 0, 0});
    Settle();
    KnockDownAndPin(f, 0.1f, 20.2f);
    Run(2);
    EXPECT_EQ(f->groundContacts(), 0);
    EXPECT_FALSE(f->walkingUp());
    Run(2);
    EXPECT_TRUE(f->walkingUp() || f->interactiveState == State::Default);
}

TEST_F(RecoveryTest, AFighterThrownPastEveryKillZoneDiesOnTheWayDown) {
    Interactive* f = Fighter({0, 0, 0});
    Settle();
    KnockDownAndPin(f, -45.f, 60.f);
    Step(6);
    EXPECT_EQ(f->interactiveState, State::Death);
}

// The fighter in a real physics world: hits and their forces, scores, death and kill credit.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/fighters/EnemyInteractive.h"
#include "game/fighters/FighterScene.h"
#include "game/match/GameManager.h"

using namespace engine;
using fighter_test::FighterScene;
using State = Interactive::InteractiveState;

namespace {

// Every test builds its fighters first and then calls Settle, so that the delayed start-up is over
// before anyone is hit. The one helper added here puts a started fighter back in the air at rest,
// so that the effect of a push can be read from its body without the floor slowing it.
class InteractiveTest : public FighterScene {
protected:
    /// A fighter facing +Z, started up, floating at `pos` with gravity, ready to be hit in the air.
    Interactive* FloatingVictim(Vec3 pos) {
        Interactive* v = Fighter(pos, "Victim");
        Settle();
        // The body can fall while the start-up wait runs, so place and speed are set again after
        // Settle and not before it.
        v->transform().SetPosition(pos);
        v->body()->SetVelocity(Vec3(0));
        return v;
    }
};

// One body that is still kinematic or still out of the simulation makes this false. A rig without
// bodies gives true.
bool AllRagdollDynamic(Interactive* f) {
    for (auto& b : f->character()->rigidbodies())
        if (b->isKinematic() || !b->simulated()) return false;
    return true;
}

} // namespace

TEST_F(InteractiveTest, StartUpFreezesTheRootRotationSetsTheGroundMassAndHidesTheCrown) {
    Interactive* f = Fighter({0, 0, 0});
    ASSERT_TRUE(f->crown());
    EXPECT_FALSE(f->crown()->activeSelf()) << "hidden from the first frame";
    // The crown and the mass are deliberately set to values the start-up must overwrite. Mass 3
    // surviving three steps shows that the wait is real, and 50 after Settle shows that the
    // start-up then ran.
    f->crown()->SetActive(true);
    f->body()->SetMass(3);
    Step(3); // the 0.1 s wait is not over yet
    EXPECT_EQ(f->body()->mass(), 3);
    Settle();
    EXPECT_FALSE(f->crown()->activeSelf());
    EXPECT_EQ(f->body()->constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(f->body()->mass(), 50);
    // Upright: the ragdoll is animated and kept out of the physics world.
    for (auto& b : f->character()->rigidbodies()) {
        EXPECT_TRUE(b->isKinematic());
        EXPECT_FALSE(b->simulated());
    }
}

TEST_F(InteractiveTest, AHitKnocksTheVictimDownEvenWithoutPushForces) {
    struct Case {
        float forceY, forceZ, x;
    };
    // The first pair is hit with a push, the second with both forces at zero. The pairs stand 6 m
    // apart because the first one is still in the scene when the second is tested.
    for (Case c : {Case{5, 75, 0}, Case{0, 0, 6}}) {
        SCOPED_TRACE(c.forceZ);
        GameConfig::instance()->data.forceY = c.forceY;
        GameConfig::instance()->data.forceZ = c.forceZ;
        Interactive* attacker = Fighter({c.x, 0, -1.5f}, "Attacker");
        Interactive* victim = Fighter({c.x, 0, 0}, "Victim");
        Settle();
        // Taken before the hit, because from then on the hips have no parent and move apart from
        // the root.
        const Vec3 before = Hips(victim)->transform().position();
        victim->BeingAttack(attacker);
        EXPECT_EQ(victim->interactiveState, State::BeingAttack);
        EXPECT_EQ(victim->score, -1);
        EXPECT_EQ(victim->lastAttacker(), attacker);
        EXPECT_FALSE(victim->animator()->enabled());
        EXPECT_TRUE(AllRagdollDynamic(victim));
        EXPECT_EQ(Hips(victim)->object().parent(), nullptr); // the hips fly on their own
        EXPECT_EQ(victim->body()->mass(), 1);
        EXPECT_FALSE(victim->body()->isKinematic());
        EXPECT_EQ(victim->body()->constraints(), RigidbodyConstraints::None);
        EXPECT_TRUE(victim->col()->enabled());
        Run(0.15f);
        const Vec3 moved = Hips(victim)->transform().position() - before;
        // Without a forward force there is no direction to check, so the zero case only has to
        // fall.
        if (c.forceZ > 0) {
            EXPECT_GT(moved.z, 0.05f) << "pushed along the attacker's forward";
        }
        // Spun by a random torque of at most 15 either way: the ragdoll tumbles and falls.
        EXPECT_LT(Hips(victim)->transform().position().y, before.y);
    }
}

// A force F acting for one 0.02 s step on a 1 kg body gives F * 0.02 m/s, and four kills multiply
// it by 1 + 4 * 0.15 = 1.6. A stored force of 75 would therefore give 1.5 m/s with no kills and
// 2.4 m/s with four.
TEST_F(InteractiveTest, EachKillOfTheAttackerAddsFifteenPercentToThePush) {
    Interactive* attacker = Fighter({0, 0, -3}, "Attacker");
    struct Case {
        int kills;
        float speed; // m/s along Z that one step of the push gives the 1 kg root body
    };
    float x = 0;
    const float z = GameConfig::instance()->data.forceZ; // the stored force
    for (Case c : {Case{0, z * 0.02f}, Case{4, z * 0.02f * 1.6f}}) {
        SCOPED_TRACE(c.kills);
        attacker->killed = c.kills;
        // Each victim gets its own spot 4 m further along X and hangs 10 m up, far too high to
        // reach the floor in the 0.1 s before its speed is read.
        Interactive* victim = FloatingVictim({x += 4, 10, 0});
        victim->BeingAttack(attacker);
        Run(0.1f);
        // The reading comes several steps after the hit, so it also shows that the push lasted a
        // single step: a second step of force would double the speed.
        EXPECT_NEAR(victim->body()->velocity().z, c.speed, 0.01f);
        EXPECT_NEAR(victim->body()->velocity().x, 0, 0.01f);
    }
}

TEST_F(InteractiveTest, DeathMovesTheVictimsRemainingPointsToItsLastAttacker) {
    struct Case {
        int victimScore, victimAfter, attackerGain;
    };
    float x = 0;
    // A death costs 1000 points and pays the last attacker 100 plus whatever the victim has left
    // above zero. From 1500 the victim keeps 500 and the attacker gets 100 + 500 = 600; from 3 the
    // victim drops to -997, nothing is left to pass on, and the attacker gets just the 100.
    for (Case c : {Case{1500, 500, 600}, Case{3, -997, 100}}) {
        SCOPED_TRACE(c.victimScore);
        Interactive* attacker = Fighter({x, 0, -1.5f}, "Attacker");
        Interactive* victim = Fighter({x, 0, 0}, "Victim");
        x += 5;
        Settle();
        const Vec3 scale = attacker->transform().localScale();
        victim->BeingAttack(attacker);
        // Set after the hit, since being hit takes a point from the victim and would shift the
        // expected sums.
        victim->score = c.victimScore;
        victim->Die();
        EXPECT_EQ(victim->interactiveState, State::Death);
        EXPECT_EQ(victim->score, c.victimAfter);
        EXPECT_EQ(attacker->score, c.attackerGain);
        EXPECT_EQ(attacker->killed, 1);
        EXPECT_NEAR(attacker->transform().localScale().x, scale.x + 0.02f, 1e-5f);
        victim->Die(); // a second death changes nothing
        EXPECT_EQ(victim->score, c.victimAfter);
        EXPECT_EQ(attacker->killed, 1);
    }
}

// A push from AddForceExternal names no attacker, so the death that follows has nobody to pay. The
// bystander is there to show that no other fighter gets the points or the kill.
TEST_F(InteractiveTest, AFighterOnlyHitByHazardsDiesWithoutCreditingAnyone) {
    Interactive* other = Fighter({3, 0, 0}, "Other");
    Interactive* f = Fighter({0, 0, 0});
    Settle();
    f->AddForceExternal({0, 0, 100});
    EXPECT_EQ(f->interactiveState, State::BeingAttack);
    f->AddForceExternal({0, 0, 100}); // already down: ignored
    EXPECT_EQ(f->score, -1);
    f->Die();
    // One point for the single hit that counted and 1000 for the death: -1 - 1000 = -1001.
    EXPECT_EQ(f->score, -1001);
    EXPECT_EQ(other->score, 0);
    EXPECT_EQ(other->killed, 0);
}

TEST_F(InteractiveTest, AnAttackHitsOnlyTheFirstUprightFighterInReach) {
    Interactive* attacker = Fighter({0, 0, 0}, "Attacker");
    Settle();
    const Vec3 hand = attacker->attackPointRight()->position();
    // Both attack points are the same transform, so `hand` is the right place to put victims for
    // Attack(0) as well as Attack(1).
    EXPECT_EQ(attacker->attackPointLeft(), attacker->attackPointRight());
    // Nothing but the attacker's own capsule in reach.
    EXPECT_FALSE(attacker->Attack(0));
    EXPECT_EQ(attacker->score, 0);

    // Both fighters stand within reach, the first 0.1 m nearer, so the second can be hit only if
    // the first is passed over.
    Interactive* first = Fighter({hand.x, 0, hand.z + 0.5f}, "First");
    Interactive* second = Fighter({hand.x, 0, hand.z + 0.6f}, "Second");
    Settle();
    first->AddForceExternal(Vec3(0), 0); // already down: passed over
    // Turning the ragdoll off leaves the fighter marked as down without its limbs tumbling about,
    // so it is the state that rules it out as a target.
    first->character()->SetRagdoll(false);
    EXPECT_TRUE(attacker->Attack(1));
    EXPECT_EQ(attacker->score, 1);
    EXPECT_EQ(second->interactiveState, State::BeingAttack);
    EXPECT_EQ(second->lastAttacker(), attacker);
    EXPECT_FALSE(attacker->Attack(0)); // both down now
    EXPECT_EQ(attacker->score, 1);
}

TEST_F(InteractiveTest, AnAttackTouchingAKillZoneKillsTheAttackerButStillHitsTheVictim) {
    Interactive* attacker = Fighter({0, 0, 0}, "Attacker");
    Settle();
    const Vec3 hand = attacker->attackPointRight()->position();
    // The zone lies between the hand and the victim, so one attack touches both. It is not on the
    // default layer, so the ground probe cannot be what kills the attacker.
    Box("KillZone", hand + Vec3(0, 0, 0.1f), Vec3(0.1f), "Finish", 4);
    Interactive* victim = Fighter({hand.x, 0, hand.z + 0.55f}, "Victim");
    Settle();
    EXPECT_TRUE(attacker->Attack(0));
    EXPECT_EQ(attacker->interactiveState, State::Death);
    // Both results come from the same Attack call: 1000 lost for dying and one point gained for
    // the hit.
    EXPECT_EQ(attacker->score, -1000 + 1);
    EXPECT_EQ(victim->interactiveState, State::BeingAttack);
}

TEST_F(InteractiveTest, ADeadFighterLeavesTheMatchAfterADelayAndIsPutAwayASecondLater) {
    Object* gmObject = Object::Create("GameManager");
    auto* gm = gmObject->AddComponent<GameManager>();
    Interactive* stays = Fighter({4, 0, 0}, "Stays");
    Interactive* f = Fighter({0, 0, 0});
    Settle();
    for (Interactive* i : {stays, f})
        gm->RegisterToFight(i);
    auto registered = [&](Interactive* i) {
        for (auto& r : gm->fighters)
            if (r.get() == i) return true;
        return false;
    };
    f->Die();
    // Steps of 0.01 s fall on either side of the 0.016 s delay: after one the fighter is still
    // registered, after two it is gone and its capsule is off.
    Step(1, 0.01f);
    EXPECT_TRUE(registered(f));
    EXPECT_TRUE(f->col()->enabled());
    Step(1, 0.01f); // 0.02 s: past the 0.016 s
    EXPECT_FALSE(registered(f));
    EXPECT_FALSE(f->col()->enabled());
    // With the two steps above this makes 100 steps, or 1.0 s since the death. The second of
    // waiting starts only once the fighter has left the match, so it is still active here and put
    // away within the next three steps.
    Step(98, 0.01f); // 1.0 s
    EXPECT_TRUE(f->object().activeSelf());
    Step(3, 0.01f); // 1.03 s
    EXPECT_FALSE(f->object().activeSelf());
    EXPECT_EQ(f->interactiveState, State::Default); // restored before being put away
    EXPECT_EQ(Hips(f)->object().parent(), &f->character()->object());
}

TEST_F(InteractiveTest, ADeathsDepartureIsDroppedWhenTheFighterIsDeactivatedFirst) {
    auto* gm = Object::Create("GameManager")->AddComponent<GameManager>();
    Interactive* f = Fighter({0, 0, 0});
    Settle();
    gm->RegisterToFight(f);
    f->Die();
    // Deactivating the object cancels the pending departure. Two seconds would be ample for it to
    // finish, yet the fighter stays registered and keeps its Death state, as nothing restores it.
    f->object().SetActive(false);
    Run(2);
    EXPECT_EQ(gm->fighters.size(), 1u);
    EXPECT_EQ(f->interactiveState, State::Death);
}

TEST_F(InteractiveTest, AFighterIsFoundUpItsObjectsParentsWhateverItsExactType) {
    Interactive* player = Fighter({0, 0, 0}, "Player");
    Object* enemyRoot = Object::Create("Enemy");
    auto* enemy = enemyRoot->AddComponent<EnemyInteractive>();
    // The inner Create runs first, giving Enemy > Arm > Limb, so the search from the limb has to
    // climb two levels to find the fighter.
    Object* limb = Object::Create("Limb", Object::Create("Arm", enemyRoot));
    Transform* point = player->attackPointRight();
    ASSERT_NE(point, nullptr);
    Object* hand = &point->object();
    auto fighterOf = [](const Object& o, bool inactive) {
        return o.GetComponentInParent<Interactive>(inactive);
    };
    for (bool inactive : {false, true}) {
        SCOPED_TRACE(inactive);
        EXPECT_EQ(fighterOf(*hand, inactive), player);
        EXPECT_EQ(fighterOf(*limb, inactive), enemy); // a derived fighter counts
        EXPECT_EQ(fighterOf(*floor, inactive), nullptr);
    }
    // Inactive objects are passed over unless asked for; a component on its way out never counts.
    limb->parent()->SetActive(false);
    enemyRoot->SetActive(false);
    EXPECT_EQ(fighterOf(*limb, false), nullptr);
    EXPECT_EQ(fighterOf(*limb, true), enemy);
    enemyRoot->SetActive(true);
    // No frame runs between this call and the lookups, so they must already ignore the component.
    Object::Destroy(enemy);
    for (bool inactive : {false, true}) {
        EXPECT_EQ(fighterOf(*hand, inactive), player);
        EXPECT_EQ(fighterOf(*floor, inactive), nullptr);
    }
    // The arm is still inactive, so only a search that includes inactive objects could reach the
    // enemy's root and prove that the destroyed component is skipped.
    EXPECT_EQ(fighterOf(*limb, true), nullptr);
}

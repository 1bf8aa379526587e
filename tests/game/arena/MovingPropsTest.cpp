// Rocks, wheels and their spawner in a real physics world with real fighters.
#include <gtest/gtest.h>

#include "../fighters/FighterScene.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshSurface.h"
#include "game/Registration.h"
#include "game/arena/MapProps.h"
#include "game/arena/ObjectSpawner.h"
#include "game/arena/Rock.h"
#include "game/arena/Wheel.h"
#include "game/control/Zone.h"
#include "game/match/MatchEvents.h"
#include "game/match/UI.h"

namespace {

using engine::Object;
using engine::Vec3;
using State = Interactive::InteractiveState;

// Adds one zone and helpers for props to the fighter scene. Prop gives a live copy that still has
// its start delay ahead; StartedProp skips the delay so that a test can look at strikes or
// movement at once.
class MovingPropsTest : public fighter_test::FighterScene {
protected:
    void SetUp() override {
        FighterScene::SetUp();
        RegisterAllComponents();
        zone = Object::Create("Zone")->AddComponent<Zone>();
        // A small circle far from the origin, where the tests put their props and fighters, so a
        // point drawn from it is easy to recognise.
        zone->radius = 1;
        zone->transform().SetPosition({6, 0, 6});
    }
    void TearDown() override {
        // The static instance would otherwise outlive the UI object made by a test and carry its
        // finished match into the next one.
        UI::instance = {};
        FighterScene::TearDown();
    }

    /// A live copy of a prop template at `at`, facing +Z.
    MapProps* Prop(const std::string& name, Vec3 at) {
        Object* o = engine::Prefabs::Instantiate(name);
        EXPECT_NE(o, nullptr) << name;
        o->transform().SetPosition(at);
        return o->GetComponent<MapProps>();
    }

    /// A prop that has passed its start delay, with its destination far away.
    MapProps* StartedProp(const std::string& name, Vec3 at) {
        MapProps* p = Prop(name, at);
        // One step lets the new prop initialise before its fields are overwritten; the delay is
        // then bypassed by setting isStart directly. The far destination keeps it from arriving
        // and drawing a new point.
        Step();
        p->isStart = true;
        p->destination = {30, 0, 30};
        return p;
    }

    /// Root body velocity a hit left on `f` after one physics step.
    Vec3 PushOf(Interactive* f) {
        // The push shows in the body's velocity only once physics has run, so reading it straight
        // after the hit would be too early.
        Step(4); // three fixed steps
        return f->body()->velocity();
    }

    Zone* zone = nullptr;
};

TEST_F(MovingPropsTest, APropWaitsTwoSecondsOfGameTimeAndThePauseDoesNotCount) {
    floor->AddComponent<engine::NavMeshSurface>();
    // Near enough to be struck at once, so during the wait only the delay protects the fighter.
    Interactive* f = Fighter({0, 0.05f, 0.6f});
    Settle();
    MapProps* rock = Prop("Rock", {0, 0.55f, 0});
    engine::Time::SetTimeScale(0);
    Run(3); // three real seconds while paused
    EXPECT_FALSE(rock->isStart);
    EXPECT_EQ(f->interactiveState, State::Default);
    engine::Time::SetTimeScale(1);
    // Just short of two seconds; the 0.2 s below bring the total to 2.1. Had the pause counted,
    // the rock would have started already.
    Run(1.9f);
    EXPECT_FALSE(rock->isStart);
    EXPECT_EQ(f->interactiveState, State::Default) << "no strike in the first two seconds";
    EXPECT_EQ(rock->transform().position().z, 0) << "and no move";
    Run(0.2f);
    EXPECT_TRUE(rock->isStart);
    EXPECT_EQ(f->interactiveState, State::BeingAttack);
    EXPECT_EQ(MatchEvents::Counts().hazardKnockdowns, 1);
    ASSERT_TRUE(MatchEvents::Counts().earliestHazardHitAge);
    EXPECT_GE(*MatchEvents::Counts().earliestHazardHitAge, 2.0);
}

TEST_F(MovingPropsTest, AStruckFighterIsPushedAlongTheTrackByItsSideAndUp) {
    GameConfig* cfg = GameConfig::instance();
    // The expected signs below hold only for a positive configured force.
    ASSERT_GT(cfg->data.rockForceZ, 0);
    struct Case {
        const char* prop;
        Vec3 fighter; // relative to the prop, which faces +Z
        float sign;   // expected direction along the track
    } cases[] = {
        {"Rock", {0, 0, -0.55f}, -1}, // behind: pushed back along the track
        {"Rock", {0, 0, 0.55f}, +1},  // in front: pushed forwards
        {"Rock", {0.55f, 0, 0}, +1},  // exactly beside counts as in front
        {"Wheel", {0, 0, -0.9f}, -1}, {"Wheel", {0, 0, 0.9f}, +1},
    };
    // Each case gets its own stretch of floor, 8 units further along x, so cases do not touch each
    // other.
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prop) + " fighter at " + std::to_string(c.fighter.x) + ", " +
                     std::to_string(c.fighter.z));
        const Vec3 base(x, 0, 0);
        x += 8;
        Interactive* f = Fighter(base + c.fighter + Vec3(0, 0.05f, 0));
        Settle();
        MapProps* p = StartedProp(c.prop, base + Vec3(0, 0.6f, 0));
        const Vec3 v = PushOf(f);
        EXPECT_EQ(f->interactiveState, State::BeingAttack);
        // Multiplying by the sign lets one check serve both directions: a v.z of -3 with sign -1
        // gives 3 and passes.
        EXPECT_GT(v.z * c.sign, 0.5f) << "along the track, v.z " << v.z;
        EXPECT_GT(v.y, 0.1f) << "and up";
        Object::Destroy(&p->object());
        Object::Destroy(&f->object());
        // Lets the destroyed prop and fighter leave the world before the next case is built.
        Step();
    }
}

TEST_F(MovingPropsTest, TheWheelStrikesAlongItsTrackButNotBesideIt) {
    // Both fighters stand 0.95 from the wheel's axis, so only the direction can explain why one is
    // hit and the other is not.
    Interactive* ahead = Fighter({0, 0.05f, 0.95f}, "Ahead");
    Interactive* beside = Fighter({0.95f, 0.05f, 0}, "Beside");
    Settle();
    StartedProp("Wheel", {0, 0.72f, 0});
    Step(2);
    EXPECT_EQ(ahead->interactiveState, State::BeingAttack) << "inside the box, 1.4 x the collider";
    EXPECT_EQ(beside->interactiveState, State::Default) << "the wheel is thin across its track";
}

TEST_F(MovingPropsTest, ADestinationExactlyTwoUnitsAwayCountsAsReached) {
    for (float d : {2.0f, 2.01f}) {
        MapProps* p = StartedProp("Rock", {0, 0.55f, 0});
        // With a height of 5 against the rock's 0.55, a distance that included y would be over 4
        // and never count as reached.
        p->destination = {d, 5, 0}; // the height does not count
        const Vec3 before = p->destination;
        // A single step, because a rolling rock could come within two units in the 2.01 case too.
        Step();
        if (d <= 2)
            EXPECT_NE(p->destination, before) << "reached at " << d << ": a new roaming point";
        else
            EXPECT_EQ(p->destination, before) << "not reached at " << d;
        Object::Destroy(&p->object());
        Step();
    }
}

TEST_F(MovingPropsTest, OnceTheMatchIsScoredAPropStrikesNoMore) {
    Interactive* f = Fighter({0, 0.05f, 0.6f});
    Settle();
    UI* ui = Object::Create("UI")->AddComponent<UI>();
    // Scoring is what finishes the match. It comes before the prop is made, so the prop never acts
    // in a running match.
    ui->CaculateScores({});
    ASSERT_TRUE(ui->isFinished());
    MapProps* p = StartedProp("Rock", {0, 0.55f, 0});
    const Vec3 dest = p->destination;
    Run(1);
    EXPECT_EQ(f->interactiveState, State::Default);
    EXPECT_EQ(p->destination, dest);
}

TEST_F(MovingPropsTest, APropRoamsBetweenZonesOnTheNavmesh) {
    floor->AddComponent<engine::NavMeshSurface>();
    Object* z2 = Object::Create("Zone2");
    // Mirrors the fixture's zone, so a point drawn from either has an x between 5 and 7 in size,
    // which one check on abs(x) covers.
    z2->transform().SetPosition({-6, 0, -6});
    z2->AddComponent<Zone>()->radius = 1;
    MapProps* p = Prop("Rock", {0, 0.55f, 0});
    Run(2.1f);
    ASSERT_TRUE(p->isStart);
    std::vector<Vec3> targets{p->destination};
    // Long enough for several trips at 60 steps a second. A target is recorded only when it
    // changes, starting with the one chosen at the start.
    for (int i = 0; i < 20 * 60; ++i) {
        Step();
        if (p->destination != targets.back()) targets.push_back(p->destination);
    }
    EXPECT_GE(targets.size(), 3u) << "it reaches its points and draws new ones";
    for (const Vec3& t : targets)
        EXPECT_NEAR(std::abs(t.x), 6, 1.01f);
    EXPECT_NEAR(p->transform().position().y, 0.55f, 0.1f) << "it rolls on the floor";
}

TEST_F(MovingPropsTest, TheSpawnerDrawsOnceAgainstAppearRaito) {
    int spawned = 0, skipped = 0;
    for (float chance : {0.f, 100.f, 50.f}) {
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            // Seeds, draws once to learn the number, then seeds again so that the spawner gets the
            // same one. This relies on the appearance roll being the spawner's first use of the
            // generator; another draw before it would shift the sequence.
            engine::Random::InitState(seed);
            const int draw = engine::Random::Range(0, 100);
            engine::Random::InitState(seed);
            Object* o = Object::Create("Spawner");
            auto* s = o->AddComponent<ObjectSpawner>();
            s->appearRaito = chance;
            s->props = {engine::Prefabs::Get("Rock")->GetComponent<MapProps>(),
                        engine::Prefabs::Get("Wheel")->GetComponent<MapProps>()};
            Step();
            const auto props = engine::World::current().FindObjectsOfType<MapProps>();
            // At 0 nothing appears and at 100 a prop always does, whatever the draw. At 50 the
            // limit is strict: a draw of 49 spawns and a draw of 50 does not.
            const bool expected = chance == 100 || (chance == 50 && draw < 50);
            // One prop at most, although two templates are offered; the templates themselves are
            // not counted as objects in the world.
            ASSERT_EQ(props.size(), expected ? 1u : 0u) << "chance " << chance << ", draw " << draw;
            // The conditional picks which counter is increased.
            if (chance == 50) (expected ? spawned : skipped) += 1;
            for (MapProps* p : props) {
                Vec3 d = p->transform().position() - zone->transform().position();
                // Only the distance on the ground matters, as a prop's centre is above the zone's.
                d.y = 0;
                EXPECT_LE(glm::length(d), zone->radius + 1e-4f) << "at a point of the zone";
                Object::Destroy(&p->object());
            }
            Object::Destroy(o);
            Step();
        }
    }
    // Both outcomes must have occurred among the twelve seeds at 50, or the comparison with the
    // draw would have tested only one side.
    EXPECT_GT(spawned, 0);
    EXPECT_GT(skipped, 0);
}

} // namespace

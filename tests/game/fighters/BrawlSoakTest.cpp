// Many fighters hitting each other on a small floor above a kill zone, for simulated seconds:
// nobody stays down on the floor, the dead leave, kill credit adds up, and the same seed plays the
// same brawl again.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/RigidBody.h"
#include "game/fighters/FighterScene.h"
#include "game/match/GameManager.h"

using namespace engine;
using State = Interactive::InteractiveState;

namespace {

// Entry i of each vector belongs to the i-th fighter created, so two runs can be compared element
// by element.
struct Outcome {
    std::vector<int> scores, kills, states;
    std::vector<Vec3> positions;
    int deaths = 0;
    float longestDown = 0; // seconds a fighter lay on the floor without standing up
};

class BrawlSoak : public fighter_test::FighterScene {
protected:
    /// One brawl in a World of its own.
    Outcome Brawl(uint64_t seed) {
        // Outcome takes away only plain values, so nothing in it points into this World, which
        // ends when the function returns.
        World w;
        Physics::ResetSettings();
        // Seeded before the fighters are built, because the loop below draws from the same
        // generator and a repeat run has to start from the same state.
        Random::InitState(seed);
        floor = Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, "Ground");
        auto* gm = Object::Create("GameManager")->AddComponent<GameManager>();
        // The pit's top face lies at -4 + 0.5 = -3.5, well below the floor's at 0, and it reaches
        // past the floor on every side.
        Box("Pit", {0, -4, 0}, {60, 1, 60}, "Finish");
        floor->transform().SetLocalScale({0.2f, 1, 0.2f}); // an 8 m floor
        std::vector<Interactive*> fighters;
        for (int i = 0; i < 8; ++i) {
            // Eight fighters stand 45 degrees apart on a 2.5 m circle, 1.5 m inside the nearest
            // edge of the shrunken floor.
            const float a = i * 6.2831853f / 8;
            fighters.push_back(Fighter({2.5f * std::cos(a), 0, 2.5f * std::sin(a)}, "F" + std::to_string(i)));
        }
        // 18 frames are 0.3 s, enough for the 0.1 s start-up routines to finish before the
        // fighters are registered.
        w.RunFrames(18, 1.f / 60);
        for (Interactive* f : fighters)
            gm->RegisterToFight(f);
        std::vector<float> down(fighters.size(), 0);
        Outcome out;
        for (int frame = 0; frame < 60 * 20; ++frame) {
            for (size_t i = 0; i < fighters.size(); ++i) {
                Interactive* f = fighters[i];
                // A fighter that is down or gone makes no draws, so the random sequence depends on
                // how the fight goes as well as on the seed.
                if (!f->object().activeInHierarchy() || f->interactiveState != State::Default) continue;
                // Turn to the nearest other fighter that is up, step towards it and swing.
                Interactive* target = nullptr;
                float best = 1e9f;
                for (Interactive* o : fighters) {
                    if (o == f || !o->object().activeInHierarchy() || o->interactiveState != State::Default)
                        continue;
                    const float d = math::Distance(o->transform().position(), f->transform().position());
                    if (d < best) best = d, target = o;
                }
                if (!target) continue;
                Vec3 to = target->transform().position() - f->transform().position();
                // Dropping the height keeps the fighter upright when it turns, and the length
                // check below keeps normalize from dividing by zero.
                to.y = 0;
                if (glm::length(to) < 1e-3f) continue;
                f->transform().SetRotation(math::LookRotation(glm::normalize(to)));
                if (best > 0.9f)
                    f->body()->SetVelocity(glm::normalize(to) * 1.5f + Vec3(0, f->body()->velocity().y, 0));
                if (Random::Range(0, 20) == 0) f->Attack(0);
                if (Random::Range(0, 400) == 0) f->AddForceExternal(Random::InsideUnitSphere() * 150.f);
            }
            w.RunFrames(1, 1.f / 60);
            for (size_t i = 0; i < fighters.size(); ++i) {
                Interactive* f = fighters[i];
                const bool lying =
                    f->interactiveState == State::BeingAttack && Hips(f)->transform().position().y < 0.4f;
                // Any frame not spent lying resets the timer, so longestDown is the longest
                // unbroken stretch: 90 frames in a row give 1.5 s.
                down[i] = lying ? down[i] + 1.f / 60 : 0;
                out.longestDown = std::max(out.longestDown, down[i]);
            }
        }
        for (Interactive* f : fighters) {
            out.scores.push_back(f->score);
            out.kills.push_back(f->killed);
            out.states.push_back(static_cast<int>(f->interactiveState));
            out.positions.push_back(f->transform().position());
            out.deaths += !f->object().activeSelf();
        }
        return out;
    }
};

} // namespace

TEST_F(BrawlSoak, FightersFallOffStandUpAndTheSameSeedPlaysTheSameBrawl) {
    const Outcome a = Brawl(7);
    EXPECT_GT(a.deaths, 0) << "someone was thrown into the pit";
    EXPECT_LT(a.longestDown, 3.f) << "a fighter lying on the floor stands up again";
    int kills = 0;
    for (int k : a.kills)
        kills += k;
    // Not equal, because a fighter can fall without anyone being credited.
    EXPECT_LE(kills, a.deaths);
    const Outcome b = Brawl(7);
    EXPECT_EQ(a.scores, b.scores);
    EXPECT_EQ(a.kills, b.kills);
    EXPECT_EQ(a.states, b.states);
    for (size_t i = 0; i < a.positions.size(); ++i)
        EXPECT_EQ(a.positions[i], b.positions[i]) << i;
}

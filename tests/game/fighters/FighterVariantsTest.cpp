/*
 * Checks what sets the player's fighter apart from a plain one: registration and kill
 * announcements, a longer reach, and the sounds and pulses of a hazard hit. The fixture adds a
 * match controller, UI and haptics to the shared floor, then records each sound played in a list
 * that the tests count. Fighters are built first and start up only as frames are stepped, so tests
 * that need a registered or settled player call Settle before acting on it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "game/control/HapticsManager.h"
#include "game/control/Player.h"
#include "game/fighters/FighterScene.h"
#include "game/fighters/PlayerInteractive.h"
#include "game/match/GameManager.h"
#include "game/match/UI.h"
#include "vesk/audio/Audio.h"

using namespace engine;
using Vesk::AudioList;

namespace {

class FighterVariantsTest : public fighter_test::FighterScene {
protected:
    std::vector<AudioList> sounds;
    Event<AudioList>::Handle soundHandle = 0;
    GameManager* gm = nullptr;
    HapticsManager* haptics = nullptr;

    void SetUp() override {
        FighterScene::SetUp();
        gm = Object::Create("GameManager")->AddComponent<GameManager>();
        Object::Create("UI")->AddComponent<UI>();
        haptics = Object::Create("Haptics")->AddComponent<HapticsManager>();
        soundHandle = Vesk::Audio::onPlayed().Add([this](AudioList a) { sounds.push_back(a); });
    }
    void TearDown() override {
        // The handler captures this fixture, so it has to go before the fixture does, or a later
        // sound would call into a dead object.
        Vesk::Audio::onPlayed().Remove(soundHandle);
        FighterScene::TearDown();
    }

    PlayerInteractive* PlayerFighter(Vec3 pos) {
        Object* root = Object::Create("You");
        root->layer = HumanoidRig::kLayer;
        root->transform().SetPosition(pos);
        root->AddComponent<RigidBody>()->SetMass(50);
        auto* f = root->AddComponent<PlayerInteractive>();
        root->AddComponent<AnimationController>();
        root->AddComponent<Player>();
        Prefabs::Instantiate("Character_Rookie", root);
        return f;
    }
    int Count(AudioList a) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), a)); }
};

TEST_F(FighterVariantsTest, ThePlayerRegistersAfterTheStartUpWaitAndAnnouncesItsKills) {
    std::vector<int> announced;
    // The handler writes to a local vector and is removed at the end of the test, before that
    // vector goes away.
    auto h = PlayerInteractive::onMortalChanged.Add([&](int k) { announced.push_back(k); });
    PlayerInteractive* you = PlayerFighter({0, 0, 0});
    // Three frames are 0.05 s, half of the start-up wait.
    Step(3);
    EXPECT_TRUE(gm->fighters.empty()) << "registration waits 0.1 s of game time";
    Settle();
    ASSERT_EQ(gm->fighters.size(), 1u);
    // Registering announces a count of 0, before any kill.
    EXPECT_EQ(announced, (std::vector<int>{0}));
    you->OnKilledAnEnemy(-1000);
    you->OnKilledAnEnemy(200);
    EXPECT_EQ(announced, (std::vector<int>{0, 1, 2}));
    // The kill passed -1000 still adds 100 and the one passed 200 adds 300, so a negative argument
    // does not lower the score.
    EXPECT_EQ(you->score, 100 + 300);
    PlayerInteractive::onMortalChanged.Remove(h);
}

TEST_F(FighterVariantsTest, TheReachOfThePlayerIsSixTenthsAndOfOthersFourTenths) {
    PlayerInteractive* you = PlayerFighter({0, 0, 0});
    Interactive* other = Fighter({3, 0, 0});
    EXPECT_FLOAT_EQ(you->attackRadius(), 0.6f);
    EXPECT_FLOAT_EQ(other->attackRadius(), 0.4f);
}

TEST_F(FighterVariantsTest, AHazardHitOnTheUprightPlayerPlaysBothSoundsAndTwoPulsesAndNothingWhileDown) {
    PlayerInteractive* you = PlayerFighter({0, 0, 0});
    Settle();
    you->AddForceExternal(Vec3(0, 100, 0), 15);
    EXPECT_EQ(Count(AudioList::ExternalHit), 1);
    EXPECT_EQ(Count(AudioList::Hit), 1);
    EXPECT_EQ(haptics->pulses, 2);
    EXPECT_EQ(you->GetComponent<Player>()->state, Player::State::BeingHit);
    // The same hit again while the player is down must leave the sound and pulse counts as they
    // were.
    you->AddForceExternal(Vec3(0, 100, 0), 15);
    EXPECT_EQ(Count(AudioList::ExternalHit), 1);
    EXPECT_EQ(haptics->pulses, 2);
}

} // namespace

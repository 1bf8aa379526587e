// An attack pressed while one is playing is kept and played when that one ends.
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"
#include "engine/render/Camera.h"
#include "game/Registration.h"
#include "game/control/InputManager.h"
#include "game/control/Player.h"
#include "game/fighters/FighterScene.h"
#include "game/fighters/PlayerAnimation.h"

using namespace engine;

namespace {

// Presses are made by invoking the static InputManager::onPlayerAction event, so no action button
// is needed. The fixture puts a tagged main camera and an InputManager in the scene before it
// instantiates the player.
class AttackBufferTest : public fighter_test::FighterScene {
protected:
    void SetUp() override {
        RegisterAllComponents();
        FighterScene::SetUp();
        Object* cam = Object::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 10, -10});
        cam->AddComponent<Camera>();
        Object::Create("Input")->AddComponent<InputManager>();
        Object* p = Prefabs::Instantiate("PlayerFighter");
        player = p->GetComponent<Player>();
        anim = p->GetComponent<PlayerAnimation>();
        Settle();
    }
    // Runs `seconds` and counts the attack clips that started meanwhile.
    int AttacksIn(float seconds) {
        int started = 0;
        // Starts from the current state, so an attack already playing at the call is not counted.
        // Only a change from a non-attack to an attack state counts; two attack clips with no
        // other state between them would count as one.
        bool inAttack = anim->animator()->currentStateName().starts_with("Attack");
        // Takes one step as a sixtieth of a second: 3 s is 180 steps, 1.5 s is 90.
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            Step();
            const bool now = anim->animator()->currentStateName().starts_with("Attack");
            started += now && !inAttack;
            inAttack = now;
        }
        return started;
    }
    Player* player = nullptr;
    PlayerAnimation* anim = nullptr;
};

} // namespace

TEST_F(AttackBufferTest, APressDuringAnAttackPlaysOneMoreAttackWhenItEnds) {
    InputManager::onPlayerAction.Invoke();
    Step(6);
    ASSERT_TRUE(anim->AttackPlaying());
    // Two more presses while it plays: one is kept, not both.
    InputManager::onPlayerAction.Invoke();
    InputManager::onPlayerAction.Invoke();
    EXPECT_TRUE(player->attackBuffered());
    // The first attack is still playing when counting starts, so it adds nothing. Had both presses
    // been kept, the count would be 2.
    EXPECT_EQ(AttacksIn(3.f), 1) << "the kept press, after the first attack";
    EXPECT_FALSE(player->attackBuffered());
    EXPECT_FALSE(anim->AttackPlaying());
}

TEST_F(AttackBufferTest, AKnockDownDropsTheKeptPressAndAPressWithNothingPlayingStartsAtOnce) {
    InputManager::onPlayerAction.Invoke();
    Step(6);
    InputManager::onPlayerAction.Invoke();
    ASSERT_TRUE(player->attackBuffered());
    player->StopMoving(); // knocked down
    EXPECT_FALSE(player->attackBuffered());
    player->ResumeMoving();
    // Lets the interrupted attack run out, so the next press meets the idle case.
    Run(2.f);
    ASSERT_FALSE(anim->AttackPlaying());
    InputManager::onPlayerAction.Invoke();
    EXPECT_FALSE(player->attackBuffered());
    // Must follow the press with no step between: AttacksIn samples the state first, and an attack
    // already begun by then would be missed.
    EXPECT_EQ(AttacksIn(1.5f), 1);
}

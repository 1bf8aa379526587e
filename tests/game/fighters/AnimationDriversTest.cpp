// The animation drivers on real fighters in a real physics world: the attack clip's events reach
// the fighter's probe, the player's driver plays the hit and miss sounds and takes the character
// chosen in the shop, the enemies' driver draws a random character when it is created.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"
#include "game/control/CameraController.h"
#include "game/fighters/EnemyAnimation.h"
#include "game/fighters/FighterScene.h"
#include "game/fighters/Locomotion.h"
#include "game/fighters/PlayerAnimation.h"
#include "vesk/audio/Audio.h"

#include <set>
#include <vector>

using namespace engine;
using Act = AnimationController::InteractableState;

namespace {

// Adds two things to the fighter scene: fighters with a driver of the test's choice, and a record
// of every sound played while the test runs.
class AnimationDriversTest : public fighter_test::FighterScene {
protected:
    /// A fighter like FighterScene's, with the driver `D` instead of the base one.
    template <class D>
    Interactive* FighterWith(Vec3 pos, const std::string& name, bool withCharacter = true) {
        Object* root = Object::Create(name);
        root->layer = HumanoidRig::kLayer;
        root->transform().SetPosition(pos);
        root->AddComponent<RigidBody>()->SetMass(50);
        auto* fighter = root->AddComponent<Interactive>();
        root->AddComponent<D>();
        // The character comes after the driver and can be left out, because the enemies' driver
        // brings its own and a second one would spoil the count of rigs.
        if (withCharacter) Prefabs::Instantiate("Character_Rookie", root);
        return fighter;
    }
    void SetUp() override {
        FighterScene::SetUp();
        // The handler captures the fixture, so it must be taken off the event in TearDown before
        // the fixture is destroyed.
        listening = Vesk::Audio::onPlayed().Add([this](Vesk::AudioList k) { played.push_back(k); });
    }
    void TearDown() override {
        Vesk::Audio::onPlayed().Remove(listening);
        FighterScene::TearDown();
    }
    std::vector<Vesk::AudioList> played;
    engine::Event<Vesk::AudioList>::Handle listening = 0;
};

std::vector<Character*> CharactersUnder(Object& o) {
    return o.GetComponentsInChildren<Character>(true);
}

} // namespace

TEST_F(AnimationDriversTest, AnAttackRequestLandsThroughTheClipsHitEventAndTheEndEventEndsIt) {
    Interactive* attacker = Fighter({0, 0, 0}, "Attacker");
    Interactive* victim = Fighter({0, 0, 0.75f}, "Victim");
    Settle();
    ASSERT_EQ(victim->interactiveState, Interactive::InteractiveState::Default);
    AnimationController* driver = attacker->GetComponent<AnimationController>();
    driver->ChangeInteractiveAnimation(Act::Attack);
    // The hit belongs to a frame inside the clip and not to the request, so 0.2 seconds in the
    // victim must still be untouched. The second that follows covers both the hit event and the
    // end event.
    Run(0.2f);
    EXPECT_EQ(victim->interactiveState, Interactive::InteractiveState::Default); // not before the hit frame
    Run(1.0f);
    EXPECT_EQ(victim->interactiveState, Interactive::InteractiveState::BeingAttack);
    EXPECT_EQ(attacker->score, 1);
    EXPECT_EQ(victim->score, -1);
    EXPECT_EQ(driver->interactiveState, Act::Default); // the end event
    EXPECT_FALSE(driver->animator()->GetBool("Attacking"));
    // Another second without a request: an attack that repeated itself would raise the score to 2.
    Run(1.0f);
    EXPECT_EQ(attacker->score, 1); // one request, one hit
}

TEST_F(AnimationDriversTest, OnlyThePlayersAttacksSoundAHitOrAMiss) {
    using Vesk::AudioList;
    struct Case {
        bool player, victimInReach;
        std::vector<AudioList> expected;
    };
    // The second case shows that a miss has its own sound, the third that a landed hit stays
    // silent when the attacker has the base driver.
    const Case cases[] = {
        {true, true, {AudioList::AttackSuccess}},
        {true, false, {AudioList::AttackFailed}},
        {false, true, {}},
    };
    float x = 0;
    for (const Case& c : cases) {
        Interactive* attacker = c.player ? FighterWith<PlayerAnimation>({x, 0, 0}, "Player")
                                         : FighterWith<AnimationController>({x, 0, 0}, "Enemy");
        Interactive* victim = Fighter({x, 0, c.victimInReach ? 0.75f : 3.f}, "Victim");
        // The pairs stand 6 units apart, twice the distance that already counts as out of reach,
        // so victims of earlier cases cannot be hit by a later attacker.
        x += 6;
        Settle();
        // Drops what the earlier cases and the settling have played, so the list holds this
        // attack's sounds only.
        played.clear();
        attacker->GetComponent<AnimationController>()->ChangeInteractiveAnimation(Act::Attack);
        Run(1.2f);
        std::vector<AudioList> sounds;
        for (AudioList k : played) // the hit's own sounds belong to the fighters, not to this driver
            if (k == AudioList::AttackSuccess || k == AudioList::AttackFailed) sounds.push_back(k);
        EXPECT_EQ(sounds, c.expected) << "player " << c.player << ", victim in reach " << c.victimInReach;
        // The victim's state is checked for the silent attacker as well, which proves that the
        // attack landed and only the sound was left out.
        EXPECT_EQ(victim->interactiveState == Interactive::InteractiveState::BeingAttack, c.victimInReach);
    }
}

TEST_F(AnimationDriversTest, LoadingACharacterTwiceLeavesOnlyTheNewestCopyInItsShopPose) {
    Interactive* player = FighterWith<PlayerAnimation>({0, 0, 0}, "Player");
    Object* cameraObject = Object::Create("Main Camera");
    cameraObject->transform().SetPosition({0, 6, -6});
    auto* camera = cameraObject->AddComponent<CameraController>();
    Object* shop = Object::Create("Shop");
    Object* first = Prefabs::Instantiate("Character_Rookie", shop);
    Object* second = Prefabs::Instantiate(GameConfig::instance()->characterData.characterNames.back(), shop);
    // The price is how the test later tells which template the remaining rig was copied from, so
    // the two must differ.
    ASSERT_NE(first->GetComponent<Character>()->price, second->GetComponent<Character>()->price);
    // Both templates get the shop's movement component on purpose; without it, its absence from
    // the copy would prove nothing.
    first->AddComponent<Locomotion>();
    second->AddComponent<Locomotion>();
    Settle();
    // The templates must really run on unscaled time here, or the later check for the normal mode
    // could pass without the driver changing anything.
    ASSERT_EQ(second->GetComponent<Animator>()->updateMode, Animator::UpdateMode::UnscaledTime);
    auto* driver = player->GetComponent<PlayerAnimation>();
    driver->LoadCharacter(first->GetComponent<Character>());
    // No frame runs between the two loads, so the first copy has to give way although it has not
    // yet lived through a single update.
    driver->LoadCharacter(second->GetComponent<Character>()); // in the same frame
    Step();
    const std::vector<Character*> left = CharactersUnder(player->object());
    ASSERT_EQ(left.size(), 1u);
    Character* rig = left.front();
    EXPECT_EQ(&rig->object().parent()->transform(), &player->transform());
    EXPECT_FALSE(rig->isRandomSkin());
    EXPECT_EQ(rig->object().GetComponent<Locomotion>(), nullptr);
    EXPECT_EQ(rig->object().transform().localPosition(), Vec3(0));
    EXPECT_EQ(rig->price, second->GetComponent<Character>()->price); // a copy of the second template
    Animator* animator = rig->object().GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->enabled());
    EXPECT_EQ(animator->updateMode, Animator::UpdateMode::Normal); // the shop's ran on real time
    // Shortly after loading, the copy is in its shop pose; two seconds later that pose has run out
    // and the rig has gone on to the ordinary idle.
    Run(0.2f);
    EXPECT_EQ(animator->currentStateName(), "Select");
    Run(2);
    EXPECT_EQ(animator->currentStateName(), "Idle"); // not the shop's lively idle
    EXPECT_EQ(player->character(), rig);
    EXPECT_EQ(camera->target(),
              &rig->rigidbodies().front()->transform()); // the match camera follows its hips
}

TEST_F(AnimationDriversTest, EachEnemyGetsOneRandomTemplateWhenItIsCreated) {
    const auto& templates = GameConfig::instance()->characterData.characters;
    // With a single template the draw could not vary, and the last check would have nothing to
    // show.
    ASSERT_GE(templates.size(), 2u);
    std::set<int> seen;
    // With two equally likely templates, 24 enemies would all look alike about once in eight
    // million runs.
    for (int i = 0; i < 24; ++i) {
        Interactive* enemy = FighterWith<EnemyAnimation>({float(i) * 2, 0, 0}, "Enemy", false);
        // Counted right after the driver was added, with no frame in between: the character has to
        // exist as soon as the enemy does.
        const std::vector<Character*> rigs = CharactersUnder(enemy->object());
        ASSERT_EQ(rigs.size(), 1u);
        EXPECT_TRUE(rigs.front()->isRandomSkin());
        EXPECT_EQ(rigs.front()->object().transform().localPosition(), Vec3(0));
        seen.insert(rigs.front()->price); // the templates differ in price
    }
    EXPECT_GE(seen.size(), 2u);
}

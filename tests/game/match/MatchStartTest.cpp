// A match scene entered directly: the player's fighter is the selected character, the camera
// follows it, and the HUD and name tags are wired up.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Joystick.h"
#include "engine/input/KeyCode.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Physics.h"
#include "game/Registration.h"
#include "game/control/CameraController.h"
#include "game/control/InputManager.h"
#include "game/control/Player.h"
#include "game/fighters/Character.h"
#include "game/match/GameConfig.h"
#include "game/match/Identity.h"
#include "game/match/MatchStart.h"
#include "game/match/UI.h"
#include "game/shop/ShopManagerData.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Checks what a match scene holds right after it is loaded, and how a saved character index is
// turned into a character. The first test writes the selection into the shop's data before loading
// the scene, because the load reads it, then steps past start-up and inspects the result through
// the scene's singletons. The second test loads no scene and calls the lookup directly with bad
// and good indexes.
class MatchStartTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        RegisterAllComponents();
        Physics::ResetSettings();
    }
};

} // namespace

TEST_F(MatchStartTest, TheSelectedCharacterPlaysTheCameraFollowsItAndTheHudIsWired) {
    GameConfig* config = GameConfig::instance();
    ASSERT_NE(config, nullptr);
    // The last character is taken because its index differs from 0, where a bad selection falls
    // back to: a match that ignored the choice could otherwise pass. With five characters this is
    // 4; with a single one it is 0 and the next check stops the test.
    const int selected = static_cast<int>(config->characterData.characters.size()) - 1;
    ASSERT_GT(selected, 0);
    ShopManager::Data::instance().selectedCharacter = selected;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Game_0"));
    Step(10); // past the fighters' start-up

    Player* player = Player::instance.get();
    ASSERT_NE(player, nullptr);
    const auto characters = player->object().GetComponentsInChildren<Character>(true);
    ASSERT_EQ(characters.size(), 1u);
    // The loaded copy: dressed as it is (no random skin), priced like the selected template.
    Character* chosen = config->characterData.characters[static_cast<size_t>(selected)].get();
    // The price identifies the character, since the fighter in the scene is a copy with an address
    // of its own. The comparison below proves something only if the selected price differs from
    // the first character's.
    ASSERT_NE(chosen->price, config->characterData.characters.front()->price);
    EXPECT_EQ(characters[0]->price, chosen->price);
    EXPECT_FALSE(characters[0]->isRandomSkin());
    CameraController* camera = CameraController::instance.get();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->target(), nullptr);
    EXPECT_TRUE(camera->target()->object().GetComponentInParent<Player>(true) == player);

    ASSERT_TRUE(UI::instance && UI::instance->mortalDisplayer);
    EXPECT_EQ(UI::instance->mortalDisplayer->text, "KILL 0");
    EXPECT_TRUE(Joystick::Exists(InputManager::defaultControlAxis));
    int actions = 0;
    // The handler refers to a local counter and the event outlives this test, so it is removed
    // right after the one frame that sees the key.
    const auto h = InputManager::onPlayerAction.Add([&] { ++actions; });
    ScriptedInput input;
    input.TapKey(KeyCode::Space);
    Step();
    InputManager::onPlayerAction.Remove(h);
    EXPECT_EQ(actions, 1) << "Space presses the action button";

    int tags = 0;
    for (Identity* id : world.FindObjectsOfType<Identity>()) {
        ++tags;
        ASSERT_TRUE(id->playerName && id->playerCountry);
        EXPECT_EQ(id->playerName->text, id->data().username);
        EXPECT_FALSE(id->playerName->text.empty());
        EXPECT_NE(id->playerCountry->sprite, nullptr);
    }
    EXPECT_EQ(tags, 9);
}

TEST_F(MatchStartTest, ASavedSelectionThatIsNoCharacterFallsBackToTheFirstWithAnError) {
    GameConfig* config = GameConfig::instance();
    ASSERT_NE(config, nullptr);
    // One below the range, the first index past its end, and one far beyond: with five characters,
    // -1, 5 and 1000.
    for (int bad : {-1, static_cast<int>(config->characterData.characters.size()), 1000}) {
        testing_support::LogCapture log;
        EXPECT_EQ(MatchStart::SelectedCharacter(bad), config->characterData.characters.front().get()) << bad;
        EXPECT_TRUE(log.Contains("selectedCharacter " + std::to_string(bad))) << bad;
    }
    testing_support::LogCapture log;
    EXPECT_EQ(MatchStart::SelectedCharacter(1), config->characterData.characters[1].get());
    EXPECT_TRUE(log.lines.empty());
}

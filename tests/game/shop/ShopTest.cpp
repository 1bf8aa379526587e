// The character shop of a real arena: browsing, buying, swiping and playing.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Physics.h"
#include "game/Registration.h"
#include "game/control/CameraController.h"
#include "game/control/Player.h"
#include "game/fighters/Character.h"
#include "game/match/GameConfig.h"
#include "game/match/MatchManager.h"
#include "game/shop/DialogNoMoney.h"
#include "game/shop/ShopManager.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Runs against the real Game_0 scene, so the expectations use the character count and prices found
// there instead of fixed numbers.
class ShopTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        RegisterAllComponents();
        // Physics settings are static and could still hold values from an earlier test.
        Physics::ResetSettings();
    }
    // The open shop stops time. Without this reset, later tests would begin with a time scale of
    // 0.
    void TearDown() override { Time::SetTimeScale(1); }
    // Loads the arena and gives it two frames to set itself up. The result can be null if no shop
    // came up, since a failed EXPECT does not stop the test.
    ShopManager* Open() {
        EXPECT_TRUE(SceneManager::LoadSceneNow("Game_0"));
        Step(2);
        return ShopManager::instance.get();
    }
    static std::string Price(ShopManager* shop) {
        return shop->buyBtn->GetComponentInChildren<ui::Text>(true)->text;
    }
    // Press and release happen in separate frames, so the shop sees the button go down before it
    // comes up. Only x matters to the tests; y stays at 300.
    void Swipe(float fromX, float toX) {
        input.PressMouse(0, Vec2(fromX, 300));
        Step();
        input.ReleaseMouse(0, Vec2(toX, 300));
        Step();
    }
    ScriptedInput input;
};

TEST_F(ShopTest, TheFirstRunShowsTheFirstCharacterReadyToPlayOverAStoppedWorld) {
    ShopManager* shop = Open();
    ASSERT_NE(shop, nullptr);
    const int count = shop->characterCount();
    // Three are needed so that the last character and the one before it both differ from the
    // first.
    ASSERT_GE(count, 3);
    ASSERT_EQ(static_cast<int>(shop->shopItems.size()), count);
    EXPECT_EQ(shop->currentCharacter, 0);
    EXPECT_TRUE(shop->root->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.f);
    EXPECT_TRUE(shop->playBtn->object().activeSelf());
    EXPECT_FALSE(shop->buyBtn->object().activeSelf());
    EXPECT_EQ(shop->currencyText->text, "0");
    EXPECT_FALSE(shop->prevBtn->interactable);
    EXPECT_TRUE(shop->nextBtn->interactable);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(shop->shopItems[i]->object().activeSelf(), i == 0) << i;

    // The last character: no next, and a swipe to the left does nothing.
    shop->ChangeReviewCharacter(count - 1);
    EXPECT_FALSE(shop->nextBtn->interactable);
    EXPECT_TRUE(shop->prevBtn->interactable);
    // Calls the method directly, past the disabled button, so the limit has to hold in NextItem
    // itself. The 100 pixel swipe to the left tests the same limit.
    shop->NextItem();
    Swipe(700, 600);
    EXPECT_EQ(shop->currentCharacter, count - 1);
    EXPECT_TRUE(shop->buyBtn->object().activeSelf());
    EXPECT_EQ(Price(shop), std::to_string(shop->shopItems[count - 1]->price));
    // A swipe to the right steps back.
    Swipe(600, 700);
    EXPECT_EQ(shop->currentCharacter, count - 2);
}

TEST_F(ShopTest, ASwipeCountsFromTwentyFivePixelsEitherWay) {
    // dir is 1 for a swipe to the right, -1 to the left and 0 for none. A distance of exactly 25
    // counts, while 524.9 - 500 = 24.9 does not, and 800 pixels still give just 1.
    struct Case {
        float from, to;
        int dir;
    };
    for (const Case c : {Case{500, 525, 1}, Case{500, 524.9f, 0}, Case{525, 500, -1}, Case{524.9f, 500, 0},
                         Case{500, 500, 0}, Case{100, 900, 1}})
        EXPECT_EQ(ShopManager::SwipeDirection(c.from, c.to, 25.f), c.dir) << c.from << " -> " << c.to;
    ShopManager* shop = Open();
    // Starts at character 2 so that there is room to step back. A swipe to the right goes to the
    // previous character, one to the left to the next.
    shop->ChangeReviewCharacter(2);
    Swipe(500, 524.9f);
    EXPECT_EQ(shop->currentCharacter, 2);
    Swipe(500, 525);
    EXPECT_EQ(shop->currentCharacter, 1);
    Swipe(525, 500);
    EXPECT_EQ(shop->currentCharacter, 2);
}

TEST_F(ShopTest, BuyingTakesThePriceOrOpensTheDialogAndLeavesTheSelectionAlone) {
    ShopManager* shop = Open();
    auto& record = ShopManager::Data::instance();
    // Character 1 is not owned on a first run, where only character 0 is unlocked.
    shop->NextItem();
    const int price = shop->shopItems[1]->price;
    // A price of 0 would make the balance below negative and leave nothing to be short of.
    ASSERT_GT(price, 0);

    record.currency(price - 1);
    // The text follows the record without a frame in between, because the balance is written
    // through the property.
    EXPECT_EQ(shop->currencyText->text, std::to_string(price - 1));
    shop->BuyCharacter();
    EXPECT_EQ(record.currency(), price - 1);
    EXPECT_TRUE(DialogNoMoney::instance->root->activeSelf()) << "short of coins";
    EXPECT_TRUE(shop->buyBtn->object().activeSelf());
    DialogNoMoney::instance->Hide();

    // The boundary case: a balance equal to the price is enough and leaves 0.
    record.currency(price); // exactly the price
    shop->BuyCharacter();
    EXPECT_EQ(record.currency(), 0);
    EXPECT_EQ(shop->currencyText->text, "0");
    EXPECT_TRUE(shop->owned(1));
    EXPECT_EQ(shop->currentCharacter, 1);
    EXPECT_TRUE(shop->playBtn->object().activeSelf());
    EXPECT_FALSE(shop->buyBtn->object().activeSelf());
    EXPECT_EQ(record.selectedCharacter, 0) << "a purchase is not a choice";
    shop->BuyCharacter(); // owned: nothing
    EXPECT_EQ(record.currency(), 0);

    // Only Play stores the shown character as the selection; the purchase above left it at 0.
    shop->Play();
    EXPECT_EQ(record.selectedCharacter, 1);
    EXPECT_FALSE(shop->root->activeSelf());
    EXPECT_TRUE(MatchManager::instance->root->activeSelf());
    // A frame runs before the fighters are counted. Exactly one must remain, so the earlier one
    // may not stay beside the chosen one.
    Step();
    const auto rigs = Player::instance->object().GetComponentsInChildren<Character>(true);
    ASSERT_EQ(rigs.size(), 1u);
    // The price serves as the mark that identifies the character.
    EXPECT_EQ(rigs[0]->price, price) << "the player's fighter is the chosen character";
    ASSERT_NE(CameraController::instance->target(), nullptr);
    // Waits at most 60 frames, one second, and stops as soon as time runs, so the test does not
    // depend on the exact length of matchmaking.
    for (int i = 0; i < 60 && Time::timeScale() == 0; ++i)
        Step();
    EXPECT_EQ(Time::timeScale(), 1.f) << "matchmaking lets the match's time run";
}

TEST_F(ShopTest, ASavedSelectionThatIsNoCharacterShowsTheFirstWithAnError) {
    // Both the bad selection and the log capture come before Open, because the shop reads the
    // record and reports the error while it opens.
    ShopManager::Data::instance().selectedCharacter = 1000;
    testing_support::LogCapture log;
    ShopManager* shop = Open();
    EXPECT_EQ(shop->currentCharacter, 0);
    EXPECT_TRUE(log.Contains("selectedCharacter 1000"));
}

} // namespace

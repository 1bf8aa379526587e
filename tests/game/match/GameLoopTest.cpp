// The loop a player lives in: the start scene's policy screen, then rounds of shop, matchmaking,
// fight and result screen, headless with the bots clicking through the screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/TestAdNetwork.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Physics.h"
#include "engine/ui/RectTransform.h"
#include "game/Registration.h"
#include "game/control/HapticsManager.h"
#include "game/fighters/Character.h"
#include "game/match/GameConfig.h"
#include "game/match/MatchRunner.h"
#include "game/match/ScreenBot.h"
#include "game/match/UI.h"
#include "game/shop/PolicyBtn.h"
#include "game/shop/ShopManager.h"
#include "support/GameFixture.h"
#include "vesk/core/SceneManagement.h"
#include "vesk/debug/GizmosSimulator.h"

using namespace engine;

namespace {

class GameLoopTest : public testing_support::GameTest {};

// Follows the policy screen by frames of a thirtieth of a second: two to start up, one click
// spread over two, then the wait until the arena loads.
TEST_F(GameLoopTest, TheStartSceneKeepsItsManagersAndItsPolicyLeadsToAnArenaHalfASecondAfterAccepting) {
    ASSERT_EQ(SceneManager::BuildIndexOf("Start"), 0);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Start"));
    Step(2, 1.f / 30);
    PolicyBtn* policy = world.FindObjectsOfType<PolicyBtn>().front();
    EXPECT_TRUE(policy->policy->activeSelf());
    EXPECT_FALSE(policy->loading->activeSelf());
    ASSERT_TRUE(HapticsManager::instance && Vesk::GizmosSimulator::instance);

    // A click on the accept button, through the event system.
    Vec2 at;
    // Finds the screen position of the button and stores it in the second argument. If no point
    // can be clicked, the test stops here.
    ASSERT_TRUE(ScreenBot::ClickPoint(*policy->accept, at));
    ScriptedInput input;
    // Press and release fall in separate frames, so the event system sees the button go down and
    // then up at the same point.
    input.PressMouse(0, at);
    Step(1, 1.f / 30);
    input.ReleaseMouse(0, at);
    Step(1, 1.f / 30);
    EXPECT_FALSE(policy->policy->activeSelf());
    EXPECT_TRUE(policy->loading->activeSelf());
    Step(12, 1.f / 30); // 0.4 s
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start");
    // Four more frames make 16, about 0.53 s since the click, which is past the half second. At 12
    // frames the start scene was still active.
    Step(4, 1.f / 30);
    const std::string arena = SceneManager::GetActiveScene().name();
    // The arena is drawn at random, so the expected name is built from the level number the draw
    // left in lastLevel.
    EXPECT_EQ(arena, "Game_" + std::to_string(UI::lastLevel));
    EXPECT_TRUE(HapticsManager::instance && Vesk::GizmosSimulator::instance) << "they survive the load";
    HapticsManager::PulseIfPresent();
    EXPECT_EQ(HapticsManager::instance->pulses, 1);
}

TEST_F(GameLoopTest, TheWrapperCallsOnStartAndThenLoadsByNameOrBuildIndex) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Game_1"));
    std::vector<std::string> calls;
    // The callback notes which scene is active when it runs. Seeing Game_1 proves it ran before
    // the switch, and the switch itself shows after the next Step.
    Vesk::SceneManagement::SceneManager::LoadScene(
        "Game_2", [&] { calls.push_back(SceneManager::GetActiveScene().name()); });
    EXPECT_EQ(calls, std::vector<std::string>{"Game_1"}) << "before the load";
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Game_2");
    Vesk::SceneManagement::SceneManager::LoadScene(0, [&] { calls.push_back("index"); });
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start");
    EXPECT_EQ(calls.size(), 2u);
    // Build index 3 is Game_2, so an index is not the number in an arena's name. This call also
    // leaves out the callback.
    Vesk::SceneManagement::SceneManager::LoadScene(3);
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Game_2");
}

TEST_F(GameLoopTest, APinnedArenaKeepsEveryRoundThereAndAnUnpinnedLoopNeverRepeatsOne) {
    for (const std::string pinned : {"Game_2", ""}) {
        testing_support::DataDirScope data;
        // Declared after the data directory, so it is destroyed first, while that directory scope
        // is still in place.
        World w;
        Physics::ResetSettings();
        Random::InitState(11);
        // lastLevel and pinnedScene are static and outlive the World, so each pass sets both
        // before it plays.
        UI::lastLevel = -1;
        UI::pinnedScene = pinned;
        std::vector<std::string> scenes;
        ASSERT_TRUE(
            MatchRunner::PlayLoop("Start", 3, [&](const MatchResult& r) { scenes.push_back(r.scene); }));
        ASSERT_EQ(scenes.size(), 3u);
        for (size_t i = 0; i < scenes.size(); ++i) {
            if (!pinned.empty()) {
                EXPECT_EQ(scenes[i], pinned);
            }
            // Compares neighbouring rounds, so coming back to an arena after a different one is
            // allowed.
            if (pinned.empty() && i > 0) {
                EXPECT_NE(scenes[i], scenes[i - 1]);
            }
        }
    }
    // The last pass already leaves it empty, but an ASSERT that fails in the first pass skips this
    // line and the pin stays set.
    UI::pinnedScene.clear();
}

// Two rounds in one process: the second shop shows what the first paid, and the bot buys the next
// character with it. The balance starts one coin short of that character, so any coins from the
// first round pay for it; a seed whose first round earns nothing is passed over. The ad network
// fills nothing here, so no rewarded video makes up the missing coin.
TEST_F(GameLoopTest, TwoRoundsTheSecondShopShowsTheFirstRoundsCoinsAndSpendsThem) {
    // Turns true once a seed has earned coins and passed through the purchase checks.
    bool checked = false;
    engine::ads::TestAdSettings noFill;
    noFill.fillRate = 0;
    noFill.autoClose = true;
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        testing_support::DataDirScope data;
        World w;
        engine::ads::TestAdNetwork::Configure(noFill); // the settings are this World's
        Physics::ResetSettings();
        Random::InitState(seed);
        UI::lastLevel = -1;
        GameConfig* config = GameConfig::instance();
        // Entry 1 is the cheapest character that costs anything, since entry 0 is free and the
        // prices rise.
        const int price = config->characterData.characters[1]->price;
        ShopManager::Data::instance().currency(price - 1);

        std::vector<MatchResult> rounds;
        std::vector<std::string> shopShows; // the balance text when each round's shop opened
        // Remembers the shop last recorded. The callback can find the same shop open many times,
        // and this keeps one reading for each, taken when its root is first seen active. A reading
        // after a purchase would show a smaller balance.
        Ref<ShopManager> seenShop;
        ASSERT_TRUE(MatchRunner::PlayLoop(
            "Start", 2, [&](const MatchResult& r) { rounds.push_back(r); }, MatchRunner::kTimeoutSeconds,
            [&] {
                ShopManager* shop = ShopManager::instance.get();
                if (shop && shop != seenShop.get() && shop->root->activeSelf()) {
                    seenShop = shop;
                    shopShows.push_back(shop->currencyText->text);
                }
            }));
        ASSERT_EQ(rounds.size(), 2u);
        ASSERT_EQ(shopShows.size(), 2u);
        EXPECT_NE(rounds[0].scene, rounds[1].scene);
        for (const MatchResult& r : rounds) {
            EXPECT_TRUE(r.outcome == "won" || r.outcome == "lost") << r.outcome;
            ASSERT_EQ(r.table.size(), 10u);
            // Places count from 1 and table rows from 0, so third place is row 2. That row must be
            // the player's.
            EXPECT_TRUE(r.table[static_cast<size_t>(r.place - 1)].player);
            // Coins are the placement reward plus 3 per kill: two kills add 6 to whatever the
            // place pays.
            EXPECT_EQ(r.coins,
                      UI::PlacementCoins(r.place - 1) + 3 * r.table[static_cast<size_t>(r.place - 1)].kills);
        }
        EXPECT_EQ(shopShows[0], std::to_string(price - 1));
        EXPECT_EQ(rounds[0].spent, 0);
        // With a price of 100 the player starts at 99. Earning 7 gives 106, which the second shop
        // shows, and buying the character leaves 6 plus the second round's coins.
        EXPECT_EQ(rounds[0].balance, price - 1 + rounds[0].coins);
        EXPECT_EQ(shopShows[1], std::to_string(rounds[0].balance))
            << "the second shop shows the first round's coins";
        // With nothing earned the balance stays one short and no purchase can follow, so the next
        // seed is tried.
        if (rounds[0].coins == 0) continue;
        EXPECT_EQ(rounds[1].spent, price);
        EXPECT_EQ(rounds[1].character, 1) << "the bought character is played";
        EXPECT_EQ(rounds[1].balance, rounds[0].balance - price + rounds[1].coins);
        EXPECT_EQ(ShopManager::Data::instance().unlockedCharacters, (std::vector<int32_t>{0, 1}));
        checked = true;
        break;
    }
    // Without this the test would pass with the purchase untested if every seed took the continue
    // above.
    EXPECT_TRUE(checked) << "no seed's first round earned a coin";
}

} // namespace

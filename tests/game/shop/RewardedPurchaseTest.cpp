// The whole path of a purchase without enough coins: the shop's buy button opens the
// not-enough-coins dialog, the bot watches the test network's rewarded video, collects the coins
// and buys the character it wanted, and the round's report adds them up.
#include "engine/ads/TestAdNetwork.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "game/Registration.h"
#include "game/fighters/Character.h"
#include "game/match/GameConfig.h"
#include "game/match/MatchRunner.h"
#include "game/match/UI.h"
#include "game/shop/ShopManager.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(RewardedPurchase, ShortOfCoinsTheBotWatchesAVideoCollectsAndBuys) {
    testing_support::DataDirScope data;
    World w;
    testing_support::ResetGame();
    Random::InitState(7);
    ads::TestAdSettings s;
    s.autoClose = true;
    ads::TestAdNetwork::Configure(s);
    const int price = GameConfig::instance()->characterData.characters[1]->price;
    ShopManager::Data::instance().currency(price - 1); // one coin short: one video is enough

    std::vector<MatchResult> rounds;
    ASSERT_TRUE(MatchRunner::PlayLoop("Start", 1, [&](const MatchResult& r) { rounds.push_back(r); }));
    ads::TestAdNetwork::Configure(ads::TestAdSettings{});
    ASSERT_EQ(rounds.size(), 1u);
    const MatchResult& r = rounds[0];
    EXPECT_EQ(r.collected, 50);
    EXPECT_EQ(r.spent, price);
    EXPECT_EQ(r.character, 1);
    EXPECT_EQ(r.balance, price - 1 - r.spent + r.collected + r.coins);
    EXPECT_GE(r.ads, 1); // the rewarded video at least
    EXPECT_EQ(ShopManager::Data::instance().unlockedCharacters, (std::vector<int32_t>{0, 1}));
}

// The throttled full-screen ad step and the facade over the networks, on the test ad network.
#include "ads/AdMob.h"
#include "ads/AdMobInitiator.h"
#include "ads/EngineAds.h"
#include "ads/EngineBannerAds.h"
#include "ads/FAdsK.h"
#include "ads/Monetization.h"
#include "ads/VideoRewardTest.h"
#include "engine/ads/TestAdNetwork.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedInput.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace Vesk;
using engine::ads::TestAdNetwork;
using engine::ads::TestAdSettings;

namespace {

// Gives each test a reset throttle and a test network with known timings: 1 s to load, 2 s for an
// interstitial and 4 s for a video.
class AdsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        // This time is static and would otherwise carry over from the test before.
        FAdsK::lastAdsTime = 0;
        TestAdSettings s;
        s.loadDelay = 1.f;
        s.interstitialSeconds = 2.f;
        s.videoSeconds = 4.f;
        TestAdNetwork::Configure(s);
    }
    // Puts the default settings back, so tests that run later do not inherit these timings.
    void TearDown() override { TestAdNetwork::Configure(TestAdSettings{}); }
    // Advances in steps of 0.1 s. Adding 0.5 rounds to the nearest step: 1.1 s gives int(11.5),
    // which is 11 steps.
    void Seconds(float s) { Step(int(s * 10 + 0.5f), 0.1f); }
    // Tries again every half second, as a press may come before the card can be closed, and ends
    // once nothing is showing.
    void CloseCard() {
        while (TestAdNetwork::isShowing()) {
            Seconds(0.5f);
            TestAdNetwork::PressClose();
        }
    }
    testing_support::LogCapture log;
};

} // namespace

TEST_F(AdsTest, ShowAdsTriesAtMostEveryThirtySecondsOfRealTime) {
    AdMob::Init();
    // Long enough for the 1 s load and for the throttle, which counts from a lastAdsTime of 0.
    Seconds(30);
    EXPECT_TRUE(FAdsK::ShowAds());
    EXPECT_EQ(log.Count("TRY SHOW ADS"), 1);
    EXPECT_TRUE(TestAdNetwork::isShowing()); // the AdMob interstitial
    CloseCard();
    // To 29 s after the attempt.
    Step(1, float(FAdsK::lastAdsTime + 29 - engine::Time::realtimeSinceStartup()));
    // Inside the 30 s the call still returns true but asks no network: the log count stays at 1
    // and nothing shows.
    EXPECT_TRUE(FAdsK::ShowAds());
    EXPECT_EQ(log.Count("TRY SHOW ADS"), 1);
    EXPECT_FALSE(TestAdNetwork::isShowing());
    // Adds to the 29 s above, so the limit is passed with a little room for rounding.
    Step(1, 1.01f);
    EXPECT_TRUE(FAdsK::ShowAds()); // 30 s: the networks are asked again
    EXPECT_EQ(log.Count("TRY SHOW ADS"), 2);
    EXPECT_TRUE(TestAdNetwork::isShowing());
    EXPECT_EQ(TestAdNetwork::fullScreenShown(), 2);
}

// Shows that true does not mean an ad was shown. The failed try at 31 s starts the throttle too,
// so the call at 41 s is answered without a second try.
TEST_F(AdsTest, NothingReadyIsFalseAndTheNextCallTenSecondsLaterIsTrueWithoutTrying) {
    Seconds(31);
    EXPECT_FALSE(FAdsK::ShowAds());
    Seconds(10);
    EXPECT_TRUE(FAdsK::ShowAds());
    EXPECT_EQ(log.Count("TRY SHOW ADS"), 1);
    EXPECT_EQ(TestAdNetwork::fullScreenShown(), 0);
}

TEST_F(AdsTest, TheEngineServiceIsAskedFirst) {
    AdMob::Init();
    Object::Create("Banner")->AddComponent<EngineBannerAds>()->gameIDAndroid = "1234567";
    Seconds(30);
    // Both messages have to turn up during the 30 s: the banner is found not ready at some point,
    // and it is shown at some point.
    EXPECT_TRUE(log.Contains("Banner not ready."));
    EXPECT_TRUE(log.Contains("Show banner"));
    EXPECT_TRUE(FAdsK::ShowAds());
    EXPECT_TRUE(engine::ads::Advertisement::isInitialized());
    // Both networks had time to load, so what each has left tells which one was used.
    EXPECT_FALSE(engine::ads::Advertisement::IsReady("video")); // the engine's video went up...
    EXPECT_TRUE(AdMob::interstitialAd()->IsLoaded());           // ...not AdMob's
}

TEST_F(AdsTest, RewardVideoFacadeWithNothingLoadedIsFalseAndSaysSoWhenLogging) {
    Monetization* m = Monetization::instance();
    ASSERT_NE(m, nullptr);
    // Leaves AdMob as the one network in both lists, so the outcome depends on it alone.
    m->networks = m->rewardedNetWorks = {Monetization::AdNetwork::Admob};
    bool rewarded = false;
    // AdMob has not been initialised yet, so there is nothing loaded to play.
    EXPECT_FALSE(Monetization::ShowRewardVideo([&] { rewarded = true; }));
    EXPECT_FALSE(log.Contains("No network match")); // gated: showVeskLog is off
    m->showVeskLog = true;
    EXPECT_FALSE(Monetization::ShowRewardVideo([&] { rewarded = true; }));
    EXPECT_TRUE(log.Contains("No network match with result: [ShowRewardVideo()]"));
    // Neither of the failed calls may run the reward callback.
    EXPECT_FALSE(rewarded);
    // Loaded, the same call plays it and names the network.
    AdMob::Init();
    Seconds(1.1f);
    EXPECT_TRUE(Monetization::isRewardVideoAvaiable());
    EXPECT_TRUE(Monetization::ShowRewardVideo([&] { rewarded = true; }));
    EXPECT_TRUE(log.Contains("Call [ShowRewardVideo()] successful with network: Admob"));
    // Just past the 4 s video; the reward arrives without a press on close.
    Seconds(4.1f);
    EXPECT_TRUE(rewarded);
}

TEST_F(AdsTest, ALoadedTopBannerIsHiddenUnlessItsFlagSaysShow) {
    AdMob* admob = AdMob::instance();
    ASSERT_NE(admob, nullptr);
    // Sets the flag of the bottom banner alone, so the same load leaves one banner visible and the
    // other hidden.
    admob->showBannerBottomOnLoaded = true;
    AdMob::Init();
    Seconds(1.1f);
    ASSERT_NE(AdMob::bannerTopAd(), nullptr);
    EXPECT_TRUE(AdMob::bannerTopAd()->isLoaded());
    EXPECT_FALSE(AdMob::bannerTopAd()->isVisible());
    EXPECT_TRUE(AdMob::bannerBottomAd()->isVisible());
    // An explicit Show() brings up the loaded banner although its flag was not set.
    EXPECT_TRUE(Monetization::Show({AdType::BANNER_TOP}));
    EXPECT_TRUE(AdMob::bannerTopAd()->isVisible());
    Monetization::Hide({AdType::BANNER_TOP});
    EXPECT_FALSE(AdMob::bannerTopAd()->isVisible());
}

TEST_F(AdsTest, AClosedInterstitialIsReplacedByANewRequest) {
    // Turns on the Vesk log, from which the requests are counted.
    Monetization::instance()->showVeskLog = true;
    AdMob::Init();
    Seconds(1.1f);
    ASSERT_TRUE(Monetization::isInterstitialAvaiable());
    // Taken as a baseline, so that requests logged during start-up do not count.
    const int requests = log.Count("Request INTERSTITIAL!");
    EXPECT_TRUE(Monetization::ShowVideo());
    CloseCard();
    EXPECT_EQ(log.Count("Request INTERSTITIAL!"), requests + 1);
    // The replacement has to go through the 1 s load as well, so for now nothing is available.
    EXPECT_FALSE(Monetization::isInterstitialAvaiable());
    Seconds(1.1f);
    EXPECT_TRUE(Monetization::isInterstitialAvaiable());
}

TEST_F(AdsTest, AdSizesMapByNameAndAnythingElseIsTheSmartBanner) {
    using S = engine::ads::AdSize;
    // 0 to 4 are the sizes with a mapping of their own; 5 and -1 lie just outside on either side
    // and test the fallback.
    const std::pair<int, S> cases[] = {{0, S::Banner},      {1, S::SmartBanner},     {2, S::IABBanner},
                                       {3, S::Leaderboard}, {4, S::MediumRectangle}, {5, S::SmartBanner},
                                       {-1, S::SmartBanner}};
    for (auto [value, expected] : cases)
        EXPECT_EQ(AdMob::GetAdSize(static_cast<AdSize>(value)), expected) << value;
}

TEST_F(AdsTest, IdsAreSettingsAndTheEngineAdapterAnswersFalse) {
    AdMob* admob = AdMob::instance();
    ASSERT_NE(admob, nullptr);
    for (const std::string* id :
         {&admob->bannerTop(), &admob->bannerBottom(), &admob->interstitial(), &admob->rewardVideo()}) {
        EXPECT_EQ(id->size(), size_t(AdMob::adUnitIdLength)) << *id;
        EXPECT_TRUE(AdMob::Validate(*id));
    }
    EXPECT_FALSE(AdMob::Validate("ca-app-pub 1"));
    // An empty id passes although its length is not adUnitIdLength, so validation is more than a
    // length check.
    EXPECT_TRUE(AdMob::Validate(""));
    EXPECT_FALSE(EngineAds::isVideoAvaiable());
    EXPECT_FALSE(EngineAds::ShowVideo());
    EXPECT_FALSE(EngineAds::ShowRewardVideo([] {}));
}

TEST_F(AdsTest, ThreeFingersAskTheTestComponentForAVideoThatMovesItUpWhenWatched) {
    AdMob::Init();
    Seconds(1.1f);
    Object* o = Object::Create("Tester");
    o->AddComponent<VideoRewardTest>();
    ScriptedInput touches;
    // All three touches begin before the next step, so the component meets them in the same frame.
    for (int f = 0; f < 3; ++f)
        touches.BeginTouch(f, Vec2(100.f + 50 * f, 100));
    Step(1, 0.1f);
    for (int f = 0; f < 3; ++f)
        touches.EndTouch(f, Vec2(100.f + 50 * f, 100));
    ASSERT_TRUE(TestAdNetwork::isShowing());
    // Runs past the 4 s video, so it counts as watched before it is closed.
    Seconds(4.1f);
    EXPECT_TRUE(TestAdNetwork::PressClose());
    // The reward is a move of one unit up; the tolerance allows for float rounding.
    EXPECT_NEAR(o->transform().position().y, 1.f, 1e-5f);
}

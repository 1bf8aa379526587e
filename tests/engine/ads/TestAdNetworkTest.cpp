// The test ad network behind the ads service: delayed answers with a fill rate or load errors,
// full-screen cards that take the input and hold game time, rewarded videos that pay only at
// their end, banners, and the same fills for the same seed.
#include "engine/ads/TestAdNetwork.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace engine::ads;

namespace {

// The network's settings are reached through static calls, not through an object a test owns, so
// each test installs short known timings first and puts the defaults back at the end.
class TestAdNetworkTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        TestAdSettings s;
        s.loadDelay = 1.f;
        s.interstitialSeconds = 3.f;
        s.videoSeconds = 5.f;
        s.rewardAmount = 7;
        Configure(s);
    }
    void TearDown() override { TestAdNetwork::Configure(TestAdSettings{}); }
    // Keeps `settings` equal to what the network was last given, so a test can copy it, change one
    // field and leave the fixture's timings as they are.
    void Configure(const TestAdSettings& s) {
        settings = s;
        TestAdNetwork::Configure(s);
    }
    // Runs frames of 0.1 s.
    void Seconds(float s) { Step(int(s * 10 + 0.5f), 0.1f); }
    TestAdSettings settings;
};

} // namespace

TEST_F(TestAdNetworkTest, RequestsAreAnsweredAfterTheDelayWithAnAdOrNothing) {
    struct Case {
        const char* name;
        float fill;
        bool fail;
        bool loaded;
    } cases[] = {
        {"filled", 1.f, false, true}, {"no fill", 0.f, false, false}, {"load error", 1.f, true, false}};
    for (const Case& c : cases) {
        // The settings go in before the request is made, so each case is answered under its own
        // fill rate and failure flag.
        TestAdSettings s = settings;
        s.fillRate = c.fill;
        s.failLoads = c.fail;
        Configure(s);
        InterstitialAd ad("unit");
        int loadedEvents = 0;
        ad.OnAdLoaded.Add([&] { ++loadedEvents; });
        ad.LoadAd(AdRequest::Default());
        // 0.8 s is 8 frames, short of the 1 s delay; the next 0.4 s brings the total to 1.2 s,
        // past it. The failing cases must look the same as the good one until then.
        Seconds(0.8f);
        EXPECT_FALSE(ad.IsLoaded()) << c.name;
        Seconds(0.4f);
        EXPECT_EQ(ad.IsLoaded(), c.loaded) << c.name;
        EXPECT_EQ(loadedEvents, c.loaded ? 1 : 0) << c.name;
        // Called in all three cases: showing an ad that never loaded must put up no card.
        ad.Show();
        EXPECT_EQ(TestAdNetwork::isShowing(), c.loaded) << c.name;
        // A close is refused while the countdown runs, so this tries again after every second.
        // Leaving the loop with the card still up would carry it into the next case.
        while (TestAdNetwork::isShowing()) {
            Seconds(1);
            TestAdNetwork::PressClose();
        }
    }
}

TEST_F(TestAdNetworkTest, AnInterstitialTakesTheInputAndHoldsGameTimeUntilClosedAfterItsCountdown) {
    InterstitialAd ad("ca-app-pub-test/1");
    int closed = 0;
    ad.OnAdClosed.Add([&] { ++closed; });
    ad.LoadAd(AdRequest::Default());
    // Rounds to 11 frames, one more than the 1 s delay needs, so that adding up 0.1f steps cannot
    // leave the answer a frame late.
    Seconds(1.1f);
    ASSERT_TRUE(ad.IsLoaded());
    ad.Show();
    ASSERT_TRUE(TestAdNetwork::isShowing());
    ASSERT_NE(TestAdNetwork::card(), nullptr);
    EXPECT_EQ(TestAdNetwork::fullScreenShown(), 1);

    // Taken after Show, because game time still ran while the ad was loading.
    const double before = Time::time();
    ScriptedInput keys;
    // The key goes down under the card and stays down until the end of the test, so the same press
    // must be hidden from the game now and seen by it after the close.
    keys.PressKey(KeyCode::Space);
    Seconds(1);
    EXPECT_DOUBLE_EQ(Time::time(), before); // the game stands still under the card
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(TestAdNetwork::PressClose()); // the countdown is not over
    // With the second already spent this makes 3.1 s, just past the 3 s countdown.
    Seconds(2.1f);
    EXPECT_TRUE(TestAdNetwork::PressClose());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(TestAdNetwork::isShowing());
    EXPECT_FALSE(ad.IsLoaded()); // shown once; a new request is needed
    // Frames have to run after the close before the clock and the held key can reach the game
    // again.
    Step(2, 0.1f);
    EXPECT_GT(Time::time(), before);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    keys.ReleaseKey(KeyCode::Space);
}

TEST_F(TestAdNetworkTest, ARewardedVideoPaysOnlyWhenWatchedToItsEnd) {
    RewardBasedVideoAd& video = RewardBasedVideoAd::Instance();
    EXPECT_EQ(&video, &RewardBasedVideoAd::Instance());
    // The handlers are added once and hear both showings, so this list grows over the whole test:
    // the last expectation still begins with the "closed" of the first video.
    std::vector<std::string> events;
    // The amount is cast to int so that the text reads "7" and not a number with decimals.
    video.OnAdRewarded.Add([&](Reward r) { events.push_back("rewarded " + std::to_string(int(r.amount))); });
    video.OnAdClosed.Add([&] { events.push_back("closed"); });

    // Closed early: nothing but the close.
    video.LoadAd(AdRequest::Default(), "unit");
    Seconds(1.1f);
    video.Show();
    // Still short of the 5 s video, yet the close is accepted: unlike the interstitial, a video
    // can be left early, at the price of the reward.
    Seconds(4.5f);
    EXPECT_TRUE(TestAdNetwork::PressClose());
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));

    // Watched: the reward at the end, the close when the player closes it.
    video.LoadAd(AdRequest::Default(), "unit");
    Seconds(1.1f);
    video.Show();
    Seconds(5.1f);
    EXPECT_TRUE(TestAdNetwork::isShowing());
    EXPECT_TRUE(TestAdNetwork::PressClose());
    EXPECT_EQ(events, (std::vector<std::string>{"closed", "rewarded 7", "closed"}));
}

TEST_F(TestAdNetworkTest, BannersAreStripsThatShowAndHide) {
    BannerView top("unit", AdSize::SmartBanner, AdPosition::Top);
    BannerView bottom("unit", AdSize::MediumRectangle, AdPosition::Bottom);
    top.LoadAd(AdRequest::Default());
    bottom.LoadAd(AdRequest::Default());
    Seconds(1.1f);
    // No Show call was made: a banner appears by itself once its request is filled.
    EXPECT_TRUE(top.isVisible());
    EXPECT_EQ(TestAdNetwork::bannersVisible(), 2);
    // Hiding keeps the loaded ad, which is why the later Show needs no new request. The count then
    // falls to 0 because the other banner is destroyed.
    top.Hide();
    EXPECT_FALSE(top.isVisible());
    EXPECT_TRUE(top.isLoaded());
    bottom.Destroy();
    EXPECT_EQ(TestAdNetwork::bannersVisible(), 0);
    top.Show();
    EXPECT_TRUE(top.isVisible());
    EXPECT_FALSE(TestAdNetwork::isShowing()); // banners never cover the game
}

TEST_F(TestAdNetworkTest, HeadlessAdsCloseThemselvesAndTheSameSeedGivesTheSameFills) {
    // Plays 16 requests in a world of its own and writes 'x' for a fill and '.' for none. The
    // settings are configured after the world is built, since a new world starts again from the
    // defaults.
    auto run = [&](std::uint64_t seed) {
        std::string pattern;
        testing_support::DataDirScope dir;
        World w;
        TestAdSettings s = settings;
        s.fillRate = 0.5f;
        s.autoClose = true;
        s.seed = seed;
        TestAdNetwork::Configure(s);
        for (int i = 0; i < 16; ++i) {
            InterstitialAd ad("unit");
            ad.LoadAd(AdRequest::Default());
            w.RunFrames(11, 0.1f);
            pattern += ad.IsLoaded() ? 'x' : '.';
            ad.Show();
            // 3.5 s outlasts the 3 s interstitial, so the card has to be gone without a PressClose
            // before the next request.
            w.RunFrames(35, 0.1f);
            EXPECT_FALSE(TestAdNetwork::isShowing());
        }
        return pattern;
    };
    // Equal strings alone would prove little if every request ended alike, so the checks below
    // also ask for at least one fill and one miss.
    const std::string a = run(5), b = run(5), c = run(6);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a.find('x'), std::string::npos);
    EXPECT_NE(a.find('.'), std::string::npos);
}

TEST_F(TestAdNetworkTest, EnginePlacementsLoadAfterInitialisingAndReloadAfterShowing) {
    EXPECT_FALSE(Advertisement::IsReady("video"));
    Advertisement::Initialize("game", true);
    Seconds(1.1f);
    EXPECT_TRUE(Advertisement::IsReady("video"));
    EXPECT_TRUE(Advertisement::IsReady("rewardedVideo"));
    EXPECT_TRUE(Advertisement::IsReady("banner"));
    EXPECT_FALSE(Advertisement::IsReady("other"));
    Advertisement::Show("video");
    EXPECT_TRUE(TestAdNetwork::isShowing());
    Seconds(3.1f);
    EXPECT_TRUE(TestAdNetwork::PressClose());
    // The placement asks for its next ad by itself, but that request waits out the 1 s delay too,
    // so it is not ready right after the close.
    EXPECT_FALSE(Advertisement::IsReady("video"));
    Seconds(1.2f);
    EXPECT_TRUE(Advertisement::IsReady("video"));
    Advertisement::ShowBanner("banner");
    EXPECT_EQ(TestAdNetwork::bannersVisible(), 1);
}

// A plain TEST without the fixture, so that the two worlds here are the only ones and the first is
// destroyed, at the end of its block, before the second is built.
TEST(TestAdNetworkWorlds, ASettingChangedInOneWorldIsNotSeenByTheNext) {
    testing_support::DataDirScope data;
    TestAdSettings fresh;
    {
        World first;
        fresh = TestAdNetwork::Settings();
        TestAdSettings s = fresh;
        // Length, auto close and seed are derived from the values just read, so they differ from
        // the defaults whatever those are.
        s.videoSeconds = fresh.videoSeconds + 10;
        s.fillRate = 0;
        s.autoClose = !fresh.autoClose;
        s.seed = fresh.seed + 41;
        TestAdNetwork::Configure(s);
        EXPECT_EQ(TestAdNetwork::Settings().seed, fresh.seed + 41);
    }
    World next;
    const TestAdSettings& now = TestAdNetwork::Settings();
    EXPECT_EQ(now.videoSeconds, fresh.videoSeconds);
    EXPECT_EQ(now.fillRate, fresh.fillRate);
    EXPECT_EQ(now.autoClose, fresh.autoClose);
    EXPECT_EQ(now.seed, fresh.seed);
}

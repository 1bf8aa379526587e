// The not-enough-coins and collect dialogs over the test ad network.
#include "ads/AdMob.h"
#include "ads/Monetization.h"
#include "engine/ads/TestAdNetwork.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/shop/DialogCollect.h"
#include "game/shop/DialogNoMoney.h"
#include "game/shop/EconomyUi.h"
#include "game/shop/ShopManager.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using engine::ads::TestAdNetwork;
using engine::ads::TestAdSettings;

namespace {

// The ad network's settings are static and outlast a test, so SetUp configures them and TearDown
// puts the defaults back. The data directory and the world come fresh from WorldTest.
class DialogsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        RegisterComponent<DialogCollect>();
        RegisterComponent<DialogNoMoney>();
        TestAdSettings s;
        // With a one second load, a test can look at the dialog both before and after the video is
        // ready.
        s.loadDelay = 1.f;
        s.videoSeconds = 3.f;
        settings = s;
        TestAdNetwork::Configure(s);
    }
    void TearDown() override { TestAdNetwork::Configure(TestAdSettings{}); }
    // Runs frames of a tenth of a second. Adding 0.5 rounds to the nearest frame instead of
    // cutting off: 1.1 s gives 11 frames and 3.1 s gives 31, even if the float product lands just
    // below.
    void Seconds(float s) { Step(int(s * 10 + 0.5f), 0.1f); }
    void Build() {
        dialogs = BuildShopDialogs();
        Step(1);
        // -1 marks that no balance change has been reported since the subscription.
        balanceShown = -1;
        // The event is static while the handler captures this fixture, so a test that calls Build
        // must call TearDownBalance before it ends; otherwise a later change would call into a
        // destroyed fixture.
        balanceHandle = ShopManager::Data::onCurrencyChanged.Add([this](int v) { balanceShown = v; });
    }
    void TearDownBalance() { ShopManager::Data::onCurrencyChanged.Remove(balanceHandle); }
    int Coins() const { return ShopManager::Data::instance().currency(); }
    TestAdSettings settings;
    ShopDialogs dialogs;
    int balanceShown = -1;
    engine::Event<int>::Handle balanceHandle = 0;
    testing_support::LogCapture log;
};

} // namespace

TEST_F(DialogsTest, AWatchedVideoOpensTheCollectDialogWithFiftyAndCollectingPaysAtOnce) {
    Build();
    Vesk::AdMob::Init();
    dialogs.noMoney->Show();
    Step(1);
    EXPECT_FALSE(dialogs.noMoney->rewardBtn->interactable); // nothing loaded yet
    EXPECT_FALSE(dialogs.noMoney->ShowCondition());
    // Eleven frames, just past the load delay of one second.
    Seconds(1.1f);
    EXPECT_TRUE(dialogs.noMoney->rewardBtn->interactable);

    dialogs.noMoney->callbackBtn->Press();
    EXPECT_TRUE(log.Contains("Dialog DialogNoMoney callback!"));
    ASSERT_TRUE(TestAdNetwork::isShowing());
    EXPECT_FALSE(dialogs.collect->isShown());
    Seconds(3.1f); // watched to the end
    ASSERT_TRUE(TestAdNetwork::PressClose());
    EXPECT_TRUE(dialogs.collect->isShown());
    EXPECT_EQ(dialogs.collect->collectAmount, 50);
    EXPECT_EQ(dialogs.collect->collectAmountText->text, "50");

    // Read while the dialog is already open, so the 50 coins measured below come from the press
    // alone.
    const int before = Coins();
    dialogs.collect->callbackBtn->Press();
    EXPECT_EQ(Coins(), before + 50);
    EXPECT_EQ(balanceShown, before + 50); // the shop's balance follows at once
    EXPECT_TRUE(log.Contains("Dialog DialogCollect callback!"));
    EXPECT_FALSE(dialogs.collect->isShown()); // our collect button also closes it
    TearDownBalance();
}

TEST_F(DialogsTest, CollectingTwiceWithoutClosingPaysTwice) {
    Build();
    dialogs.collect->SetReward(50);
    dialogs.collect->Show();
    const int before = Coins();
    // Callback is called directly because pressing the button would also close the dialog; this
    // way both payments come from the same open dialog.
    dialogs.collect->Callback();
    dialogs.collect->Callback();
    EXPECT_EQ(Coins(), before + 100);
    EXPECT_EQ(dialogs.collect->collectAmount, 50); // the amount is kept
    EXPECT_TRUE(dialogs.collect->isShown());       // the step itself does not close it
    TearDownBalance();
}

TEST_F(DialogsTest, ADialogWithoutAnActionButtonClosesThroughEachCloseButton) {
    Object* holder = Object::Create("Plain");
    Object* root = Object::Create("Root", holder);
    auto* a = Object::Create("A", holder)->AddComponent<ui::Button>();
    auto* b = Object::Create("B", holder)->AddComponent<ui::Button>();
    auto* d = holder->AddComponent<DialogCollect>();
    // Wired by hand instead of through BuildShopDialogs, with callbackBtn left unset, so the close
    // buttons are the only way out.
    d->root = root;
    d->closeBtns = {a, b};
    Step(1);
    for (ui::Button* button : {a, b}) {
        // Shown again for each button, so the second one also starts from an open dialog.
        d->Show();
        EXPECT_TRUE(d->isShown());
        button->Press();
        EXPECT_FALSE(d->isShown());
    }
}

TEST_F(DialogsTest, NoFillALoadErrorOrAVideoClosedEarlyGrantNothingAndTheGameGoesOn) {
    // A watch of 0 or more also means that a video is expected to load, so the same field decides
    // whether the reward button is usable and whether an ad shows.
    struct Case {
        const char* name;
        float fill;
        bool fail;
        float watch; // seconds before closing; < 0: no video is shown
    } cases[] = {
        {"no fill", 0.f, false, -1}, {"load error", 1.f, true, -1}, {"closed early", 1.f, false, 1.5f}};
    for (const Case& c : cases) {
        // Each case has its own data directory and world, so no coins carry over to the next. The
        // world is declared second and so is destroyed first, while its directory is still set.
        testing_support::DataDirScope data;
        World w;
        // Starts from the fixture's settings, which keeps the 1 s load and the 3 s video; only the
        // fill rate and the failure flag vary.
        TestAdSettings s = settings;
        s.fillRate = c.fill;
        s.failLoads = c.fail;
        TestAdNetwork::Configure(s);
        ShopDialogs d = BuildShopDialogs();
        Vesk::AdMob::Init();
        // 1.5 s in total, longer than the load delay, so a load that can succeed has done so.
        w.RunFrames(15, 0.1f);
        d.noMoney->Show();
        w.RunFrames(1, 0.1f);
        EXPECT_EQ(d.noMoney->rewardBtn->interactable, c.watch >= 0) << c.name;
        d.noMoney->Callback(); // pressed anyway
        EXPECT_EQ(TestAdNetwork::isShowing(), c.watch >= 0) << c.name;
        if (c.watch >= 0) {
            // 1.5 s is 15 frames, half of the 3 s video, so closing it now must not earn the
            // reward.
            w.RunFrames(int(c.watch * 10), 0.1f);
            EXPECT_TRUE(TestAdNetwork::PressClose()) << c.name;
        }
        const double t = Time::time();
        w.RunFrames(5, 0.1f);
        EXPECT_GT(Time::time(), t) << c.name; // the game runs on
        EXPECT_FALSE(d.collect->isShown()) << c.name;
        EXPECT_EQ(ShopManager::Data::instance().currency(), 0) << c.name;
    }
}

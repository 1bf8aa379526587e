// The loop's screens on the screen shapes of phones: the result panel and its buttons
// stay on the screen and clear of the banner ad along its bottom, as do the shop's buttons, and the
// podium's captions stay on the screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/ads/MobileAds.h"
#include "engine/ads/TestAdNetwork.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/match/ResultManager.h"
#include "game/match/UI.h"
#include "support/GameFixture.h"

using namespace engine;
using engine::ui::RectTransform;

namespace {

// Loads an arena in several phone resolutions with a test banner showing, and compares screen
// rectangles, in which y grows upwards. The helpers fetch a rectangle, empty if there is no
// transform or component, and test whether one lies within another. For each shape the order
// matters: the screen size is set before the scene loads, the banner is stepped until visible, and
// the top edge of its strip is then the line the panel and buttons must stay above.
Rect ScreenRectOf(const Object& o) {
    const auto* r = o.GetComponent<RectTransform>();
    return r ? r->ScreenRect() : Rect();
}

Rect ScreenRectOf(const Component* c) {
    return c ? ScreenRectOf(c->object()) : Rect();
}

// Half a pixel of slack on each side absorbs rounding in the layout: against a right edge at 1280,
// an inner edge at 1280.4 passes and one at 1281 fails.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.xMin() >= outer.xMin() - 0.5f && inner.yMin() >= outer.yMin() - 0.5f &&
           inner.xMax() <= outer.xMax() + 0.5f && inner.yMax() <= outer.yMax() + 0.5f;
}

std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

class ScreenShapesTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ads::TestAdSettings s;
        // Short enough for the banner to arrive within the 12 steps of 0.05 s, 0.6 s in all, that
        // the test gives it.
        s.loadDelay = 0.1f;
        ads::TestAdNetwork::Configure(s);
    }
    // The ad settings and the screen size are static and would otherwise carry over into later
    // tests.
    void TearDown() override {
        ads::TestAdNetwork::Configure(ads::TestAdSettings{});
        ui::Canvas::SetScreenSize({1280, 720});
    }
};

TEST_F(ScreenShapesTest, TheResultPanelAndThePodiumCaptionsFitEveryPhoneShapeAboveTheBanner) {
    struct Shape {
        int width, height;
    };
    // 16:9, 19.5:9, 20:9 and 18.5:9.
    const Shape shapes[] = {{1280, 720}, {2532, 1170}, {2400, 1080}, {2960, 1440}};
    for (const Shape& shape : shapes) {
        const std::string at = std::to_string(shape.width) + "x" + std::to_string(shape.height);
        SCOPED_TRACE(at);
        ui::Canvas::SetScreenSize({float(shape.width), float(shape.height)});
        ASSERT_TRUE(SceneManager::LoadSceneNow("Game_0"));
        ads::BannerView banner("unit", ads::AdSize::SmartBanner, ads::AdPosition::Bottom);
        banner.LoadAd(ads::AdRequest::Default());
        Step(12, 0.05f);
        ASSERT_TRUE(banner.isVisible());
        Object* strip = nullptr;
        // The strip is found by its object name, so renaming that object makes the check below
        // stop the test.
        for (RectTransform* r : world.FindObjectsOfType<RectTransform>(true))
            if (r->object().name == "Strip") strip = &r->object();
        ASSERT_NE(strip, nullptr);
        const float bannerTop = ScreenRectOf(*strip).yMax();
        // A top edge at 0 would mean a banner without height, and the clearance checks would then
        // prove almost nothing.
        ASSERT_GT(bannerTop, 0.f);

        UI* ui = world.FindObjectsOfType<UI>().front();
        ASSERT_TRUE(ui->gameoverUI && ui->restartBtn && ui->nextLevelBtn);
        // No match has been scored here, so the panel is shown by hand.
        ui->gameoverUI->SetActive(true);
        const Rect screen(0, 0, float(shape.width), float(shape.height));
        ASSERT_NE(ui->gameoverUI->FindChild("Table"), nullptr);
        const Rect table = ScreenRectOf(*ui->gameoverUI->FindChild("Table"));
        EXPECT_TRUE(Inside(table, screen)) << "the result panel " << Describe(table);
        // The list needs a single element type, hence the casts to the common base.
        for (const Component* button : {static_cast<const Component*>(ui->restartBtn.get()),
                                        static_cast<const Component*>(ui->nextLevelBtn.get())}) {
            const Rect r = ScreenRectOf(button);
            // Being inside the panel, which is itself inside the screen, also keeps a button on
            // the screen, to within a pixel for the two slacks together.
            EXPECT_TRUE(Inside(r, table)) << button->object().name << " " << Describe(r);
            EXPECT_GT(r.yMin(), bannerTop)
                << button->object().name << " " << Describe(r) << " under the banner";
        }
        EXPECT_GT(table.yMin(), bannerTop) << "the result panel " << Describe(table) << " under the banner";

        // The shop's play and unlock buttons, which share the bottom of the screen with the banner.
        int shopButtons = 0;
        for (RectTransform* r : world.FindObjectsOfType<RectTransform>(true)) {
            const std::string& name = r->object().name;
            if (name != "PlayButton" && name != "BuyButton") continue;
            ++shopButtons;
            EXPECT_GT(r->ScreenRect().yMin(), bannerTop)
                << name << " " << Describe(r->ScreenRect()) << " under the banner";
        }
        // Without this count, a renamed or missing button would simply be skipped by the loop and
        // the test would still pass.
        EXPECT_EQ(shopButtons, 2);

        ResultManager* podium = ResultManager::instance.get();
        ASSERT_NE(podium, nullptr);
        for (const auto& caption :
             {podium->firstPlaceName, podium->secondPlaceName, podium->thirdPlaceName}) {
            ASSERT_TRUE(caption);
            const Rect r = ScreenRectOf(*caption);
            EXPECT_TRUE(Inside(r, screen)) << caption->name << " " << Describe(r);
        }
        // Removed before the next shape, so that the search by name cannot pick up this strip,
        // laid out for the old screen size.
        banner.Destroy();
    }
}

} // namespace

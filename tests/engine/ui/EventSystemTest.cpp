/*
 * Tests how pointer input finds the topmost graphic and becomes button clicks. Most tests build
 * elements on the fixture's canvas, hang a Counter on each button, then send input by one of three
 * routes: Click, direct EventSystem::Pointer calls, or ScriptedInput followed by Step, which takes
 * it through the frame loop. The last test clicks nothing and asks EventSystem::Raycast after each
 * change to the scene.
 */
#include "UiFixture.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

using namespace engine;
using namespace engine::ui;
using ui_test::UiTest;

namespace {

// Counts onClick calls. The listener captures this, so a Counter must stay at the same address
// after Watch and must outlive the last click its button can receive.
struct Counter {
    int clicks = 0;
    void Watch(Button* b) {
        b->onClick.Add([this] { ++clicks; });
    }
};

} // namespace

TEST_F(UiTest, AButtonClicksOnlyWhenPressedAndReleasedOverIt) {
    // Element returns the first component type listed, here the Image, so the Button is fetched
    // from the same object. The rectangle is x, y, width, height: it covers 100 to 300 across and
    // 100 to 180 up.
    auto* image = Element<Image, Button>(nullptr, "Button", {100, 100, 200, 80});
    Button* button = image->object().GetComponent<Button>();
    Counter c;
    c.Watch(button);

    Click({150, 120});
    EXPECT_EQ(c.clicks, 1);
    Click({99, 120}); // just outside
    EXPECT_EQ(c.clicks, 1);

    auto& es = EventSystem::Current();
    // The arguments are pointer id, position, pressed now, released now; both flags false means a
    // plain move.
    es.Pointer(-1, {150, 120}, true, false);
    es.Pointer(-1, {600, 600}, false, true); // dragged off before release
    EXPECT_EQ(c.clicks, 1);
    // A different pointer id, pressed over nothing. A release counts only if the same pointer's
    // press began on the button, so ending over it adds no click.
    es.Pointer(3, {600, 600}, true, false); // pressed elsewhere, released over it
    es.Pointer(3, {150, 120}, false, true);
    EXPECT_EQ(c.clicks, 1);
}

TEST_F(UiTest, TheTopmostGraphicTakesTheHitAndPanelsShieldButtonsUnderThem) {
    Counter under, over, nested;
    auto* lower = Element<Image, Button>(nullptr, "Lower", {100, 100, 200, 100});
    under.Watch(lower->object().GetComponent<Button>());
    // Covers x from 150 to 550, so it hides the right part of Lower and lies behind Upper, which
    // is created after it.
    Element<Image>(nullptr, "Panel", {150, 0, 400, 400}); // drawn after the button: on top
    auto* upper = Element<Image, Button>(nullptr, "Upper", {400, 100, 100, 100});
    over.Watch(upper->object().GetComponent<Button>());
    // A button whose icon (a child image) covers it, and whose label does not catch hits.
    auto* framed = Element<Image, Button>(nullptr, "Framed", {700, 100, 200, 100});
    nested.Watch(framed->object().GetComponent<Button>());
    // A child's position is relative to its parent: the icon spans 710 to 760 across and 110 to
    // 160 up, so the click at (720, 120) lands on it. It has no Button, so the click has to climb
    // to Framed.
    Element<Image>(&framed->object(), "Icon", {10, 10, 50, 50});
    Element<Text>(&framed->object(), "Label", {0, 0, 200, 100})->text = "OK";

    Click({120, 150}); // only the button is here
    Click({200, 150}); // under the panel
    Click({450, 150}); // over the panel
    Click({720, 120}); // on the icon: reaches the button above it
    Click({850, 150}); // on the label
    EXPECT_EQ(under.clicks, 1);
    EXPECT_EQ(over.clicks, 1);
    EXPECT_EQ(nested.clicks, 2);
    // The last click left pointer -1 at (850, 150), over Framed; the click below moves it to a
    // point that no element covers.
    EXPECT_TRUE(EventSystem::Current().IsPointerOverUI(-1));
    Click({1200, 700});
    EXPECT_FALSE(EventSystem::Current().IsPointerOverUI(-1));
}

TEST_F(UiTest, AHigherSortingCanvasIsOverALowerOneWhateverTheOrderOfCreation) {
    Canvas* top = NewCanvas("Popup", 10);
    top->referenceResolution = {1280, 720};
    auto* popupButton = Element<Image, Button>(&top->object(), "Close", {0, 0, 300, 300});
    auto* hudButton = Element<Image, Button>(nullptr, "Hud", {0, 0, 300, 300}); // made later, lower order
    Counter popup, hud;
    popup.Watch(popupButton->object().GetComponent<Button>());
    hud.Watch(hudButton->object().GetComponent<Button>());
    // Both buttons fill the same 300 by 300 square, so only the sorting order of their canvases
    // decides which one is hit.
    Click({50, 50});
    EXPECT_EQ(popup.clicks, 1);
    EXPECT_EQ(hud.clicks, 0);
    // An inactive canvas takes its graphics out of the hit test, so the same point now falls
    // through to Hud.
    top->object().SetActive(false);
    Click({50, 50});
    EXPECT_EQ(hud.clicks, 1);
}

TEST_F(UiTest, EqualOrdersStackByEnablingAndANestedCanvasKeepsItsOwnGraphics) {
    // A second canvas of the same order, enabled later, is over the first.
    Canvas* later = NewCanvas("Later", 0);
    auto* laterButton = Element<Image, Button>(&later->object(), "Later", {0, 0, 300, 300});
    auto* firstButton = Element<Image, Button>(nullptr, "First", {0, 0, 300, 300});
    // A canvas nested in the first one, ordered under everything: its button, although it is the
    // last child of the first canvas, is not on the first canvas but under both.
    Canvas* nested = NewCanvas("Nested", -5);
    nested->object().SetParent(&canvas->object());
    // 600 wide where the other two are 300: x = 50 lies over all three buttons, x = 450 over this
    // one alone.
    auto* nestedButton = Element<Image, Button>(&nested->object(), "Deep", {0, 0, 600, 300});
    Counter l, f, n;
    l.Watch(laterButton->object().GetComponent<Button>());
    f.Watch(firstButton->object().GetComponent<Button>());
    n.Watch(nestedButton->object().GetComponent<Button>());
    Click({50, 50});
    EXPECT_EQ(l.clicks, 1);
    EXPECT_EQ(f.clicks + n.clicks, 0);
    // With Later gone, First must win over Deep; a nested canvas treated as part of its parent
    // would put Deep on top as the last child.
    later->object().SetActive(false);
    Click({50, 50});
    EXPECT_EQ(f.clicks, 1);
    Click({450, 50}); // only the nested canvas's button is here
    EXPECT_EQ(n.clicks, 1);
    EXPECT_EQ(f.clicks, 1);
}

TEST_F(UiTest, ADisabledButtonSwallowsTheClickAndLooksDisabled) {
    auto* image = Element<Image, Button>(nullptr, "Buy", {0, 0, 100, 100});
    Button* buy = image->object().GetComponent<Button>();
    Counter c;
    c.Watch(buy);
    buy->interactable = false;
    // The state and the tint are read after a frame has run with the changed flag.
    Step();
    EXPECT_EQ(buy->state(), Button::State::Disabled);
    EXPECT_EQ(image->tint, buy->colors.disabledColor);
    Click({50, 50});
    // Calling Press directly is refused as well, so the check on interactable does not depend on
    // the click coming from a pointer.
    buy->Press();
    EXPECT_EQ(c.clicks, 0);

    buy->interactable = true;
    Step(); // the pointer is still over it from the click
    auto& es = EventSystem::Current();
    EXPECT_EQ(buy->state(), Button::State::Highlighted);
    EXPECT_EQ(image->tint, buy->colors.highlightedColor);
    // The state follows each Pointer call at once; no Step is needed between the call and the
    // check.
    es.Pointer(-1, {50, 50}, true, false);
    EXPECT_EQ(buy->state(), Button::State::Pressed);
    es.Pointer(-1, {50, 50}, false, true);
    // Releasing over the button made the one click counted below; this move with neither flag set
    // only takes the pointer off it.
    es.Pointer(-1, {500, 500}, false, false);
    EXPECT_EQ(buy->state(), Button::State::Normal);
    EXPECT_EQ(c.clicks, 1);
}

TEST_F(UiTest, TheFrameLoopRoutesMouseAndTouchesFromInput) {
    auto* image = Element<Image, Button>(nullptr, "Play", {0, 0, 100, 100});
    Counter c;
    c.Watch(image->object().GetComponent<Button>());
    ScriptedInput in;
    // Press and release are put in separate frames, each ended by a Step, so the event system sees
    // both edges.
    in.PressMouse(0, {20, 20});
    Step();
    in.ReleaseMouse(0, {20, 20});
    Step();
    EXPECT_EQ(c.clicks, 1);

    // A touch must give the same click as the mouse, taking the count from 1 to 2.
    in.BeginTouch(0, {30, 30});
    Step();
    in.EndTouch(0, {30, 30});
    Step();
    EXPECT_EQ(c.clicks, 2);
}

namespace {

// Asks for the topmost graphic under a point while its object is being deactivated.
class RaycastOnDisable : public Behaviour {
    ENGINE_COMPONENT(RaycastOnDisable)
public:
    Vec2 at{0, 0};
    // Keeps this marker until OnDisable overwrites it, so a failure tells a callback that never
    // ran from a query that found a graphic.
    std::string seen = "(not asked)";
    template <class V>
    void Fields(V&) {}
    // Runs in the middle of SetActive(false), which is the moment the test wants to query.
    void OnDisable() override {
        Graphic* g = EventSystem::Raycast(at);
        seen = g ? g->object().name : "";
    }
};
ENGINE_DEFINE_COMPONENT(RaycastOnDisable)

} // namespace

TEST_F(UiTest, TheHitFollowsGraphicsAndCanvasesAsTheyComeGoAndMove) {
    auto* button = Element<Image, Button>(nullptr, "Button", {100, 100, 200, 100});
    // Assigned by rows of the table below. The lambdas capture by reference, so later rows see the
    // pointer an earlier row stored.
    Image* panel = nullptr;
    Canvas* top = NewCanvas("Top", 5); // empty for now
    Canvas* nested = nullptr;
    auto name = [](Vec2 p) {
        Graphic* g = EventSystem::Raycast(p);
        return g ? g->object().name : std::string();
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        Vec2 at;
        const char* hit;
    };
    // The rows share one scene and build on each other: each starts from what the rows above left,
    // so they cannot be reordered or removed singly.
    const Case cases[] = {
        {"the button alone", [] {}, {150, 150}, "Button"},
        {"a panel made over it",
         [&] {
             panel = Element<Image>(nullptr, "Panel", {120, 120, 100, 100});
         },
         {150, 150},
         "Panel"},
        {"the panel disabled", [&] { panel->SetEnabled(false); }, {150, 150}, "Button"},
        {"the panel's object inactive",
         [&] {
             // The component is enabled again first, so that only the inactive object can be what
             // hides the panel.
             panel->SetEnabled(true);
             panel->object().SetActive(false);
         },
         {150, 150},
         "Button"},
        {"the panel active again", [&] { panel->object().SetActive(true); }, {150, 150}, "Panel"},
        {"the panel no raycast target", [&] { panel->raycastTarget = false; }, {150, 150}, "Button"},
        {"the button moved away",
         [&] {
             button->rectTransform()->anchoredPosition = {600, 100};
         },
         {150, 150},
         ""},
        {"the button where it went", [] {}, {650, 150}, "Button"},
        {"a cover made over it",
         [&] {
             // Covers 550 to 950 across and 50 to 450 up. Later the button hangs off the panel at
             // (120, 120), so it spans 720 to 920 and 220 to 320, and (800, 250) lies in both;
             // Cover wins because it is drawn after the panel and its children.
             Element<Image>(nullptr, "Cover", {550, 50, 400, 400});
         },
         {650, 150},
         "Cover"},
        {"the button moved to a higher canvas",
         [&] { button->object().SetParent(&top->object(), false); },
         {650, 150},
         "Button"},
        {"a canvas of its own, under everything",
         [&] {
             // The button's own canvas, at order -1, drops it below Cover. Destroying that canvas
             // must put the button back on Top at once, which is why one row asks before the Step
             // and another after it.
             nested = button->object().AddComponent<Canvas>();
             nested->referenceResolution = {1280, 720};
             nested->sortingOrder = -1;
         },
         {650, 150},
         "Cover"},
        {"that canvas being destroyed", [&] { Object::Destroy(nested); }, {650, 150}, "Button"},
        {"that canvas gone", [&] { Step(); }, {650, 150}, "Button"},
        {"the button moved back, under the panel drawn before the cover",
         [&] { button->object().SetParent(&panel->object(), false); },
         {800, 250},
         "Cover"},
        {"the button destroyed",
         [&] {
             Object::Destroy(&button->object());
             Step();
         },
         {650, 150},
         "Cover"},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(name(c.at), c.hit) << c.what;
    }

    // While a panel is being deactivated its children still read active; they take no hit.
    auto* holder = Element<Image>(nullptr, "Holder", {0, 400, 200, 200});
    // The holder itself must not answer, so any hit at (20, 420) can only be Inner, which spans 10
    // to 60 across and 410 to 460 up.
    holder->raycastTarget = false;
    Element<Image>(&holder->object(), "Inner", {10, 10, 50, 50});
    EXPECT_EQ(name({20, 420}), "Inner");
    // Sits on the holder, so its OnDisable runs while the holder is being deactivated.
    auto* probe = holder->object().AddComponent<RaycastOnDisable>();
    probe->at = {20, 420};
    holder->object().SetActive(false);
    EXPECT_EQ(probe->seen, "");
}

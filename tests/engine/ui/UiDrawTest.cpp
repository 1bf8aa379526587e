/*
 * Builds small UI trees on the fixture's canvas and checks the geometry they produce. The usual
 * path is to create elements with Element, set their public fields, let UiSystem fill a Draw2D,
 * and measure the result with Quads and Bounds. Layout and fill rules are also checked directly
 * through ScreenRect, Geometry and Layout. World-space canvases go into the shared
 * DrawWorld::Frame instead, and immediate labels into a shared list in GUI. Both outlive a single
 * draw, so the tests that fill them clear them before and after.
 */
#include "UiFixture.h"

#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/DrawWorld.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

using namespace engine;
using namespace engine::ui;
using ui_test::UiTest;

namespace {

// A quad is two triangles without shared vertices, so six vertices count as one.
std::size_t Quads(const Draw2D& d) {
    return d.vertices().size() / 6;
}

// Screen rectangle around all vertices. The extremes start inverted, so the result means something
// only when at least one vertex was drawn; check the quad count first.
Rect Bounds(const Draw2D& d) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (const auto& v : d.vertices()) {
        lo = glm::min(lo, v.pos);
        hi = glm::max(hi, v.pos);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

} // namespace

TEST_F(UiTest, ElementsFollowTheCanvasScaleTheirAnchorsAndTheirParentsScale) {
    // 640 / 1280 = 0.5, so the panel's 400 x 200 units at (100, 100) become 200 x 100 pixels at
    // (50, 50).
    Canvas::SetScreenSize({640, 360}); // half the reference: everything at half size
    auto* panel = Element<Image>(nullptr, "Panel", {100, 100, 400, 200});
    EXPECT_EQ(panel->rectTransform()->ScreenRect(), Rect(50, 50, 200, 100));

    auto* badge = Element<Image>(&panel->object(), "Badge", {0, 0, 0, 0});
    RectTransform* rt = badge->rectTransform();
    // In canvas units the panel's corner is (400, 200). The offset moves the badge's upper right
    // to (390, 190) and its 40-unit size puts the lower left at (350, 150). Halved and added to
    // the panel's (50, 50), that is (225, 125).
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1}; // pinned inside the panel's upper-right corner
    rt->anchoredPosition = {-10, -10};
    rt->sizeDelta = {40, 40};
    EXPECT_EQ(rt->ScreenRect(), Rect(225, 125, 20, 20));

    // The parent's scale multiplies the child's offset as well as its size: 350 x 0.5 x 2 + 50 =
    // 400 and 150 x 0.5 x 2 + 50 = 200.
    panel->object().transform().SetLocalScale({2, 2, 1}); // grows about its pivot (lower left)
    EXPECT_EQ(panel->rectTransform()->ScreenRect(), Rect(50, 50, 400, 200));
    EXPECT_EQ(rt->ScreenRect(), Rect(400, 200, 40, 40));
}

TEST_F(UiTest, ImagesDrawWholeOrFilledAndOutlinesDrawUnderneath) {
    auto* bar = Element<Image>(nullptr, "Bar", {10, 20, 200, 30});
    bar->type = Image::Type::Filled;
    // A filled image shrinks its quad rather than hiding part of it: a quarter of 200 leaves 50
    // pixels, kept at the left by the default origin.
    bar->fillAmount = 0.25f;
    {
        Draw2D d;
        UiSystem::Get().Draw(d);
        ASSERT_EQ(Quads(d), 1u);
        EXPECT_EQ(Bounds(d), Rect(10, 20, 50, 30));
    }
    // Vertical with origin 1 fills from the top: 30 x 0.25 = 7.5 high, starting at 20 + 30 - 7.5 =
    // 42.5. The texture rectangle is cut in the same way, to its top quarter, so the picture is
    // cropped and not squashed.
    bar->fillOrigin = 1;
    bar->fillMethod = Image::FillMethod::Vertical;
    Rect drawn, uv;
    bar->Geometry(bar->rectTransform()->ScreenRect(), drawn, uv);
    EXPECT_EQ(drawn, Rect(10, 42.5f, 200, 7.5f));
    EXPECT_EQ(uv, Rect(0, 0.75f, 1, 0.25f));

    auto* outline = bar->object().AddComponent<Outline>();
    Draw2D d;
    UiSystem::Get().Draw(d);
    // Four outline copies plus the image itself. Vertices are stored in drawing order, so the
    // outline's colour on the first one shows that the copies lie underneath.
    EXPECT_EQ(Quads(d), 5u);
    EXPECT_EQ(d.vertices()[0].color.r, outline->effectColor.r);
    outline->SetEnabled(false);
    bar->object().GetComponent<Image>()->SetEnabled(true);
    Draw2D plain;
    UiSystem::Get().Draw(plain);
    EXPECT_EQ(Quads(plain), 1u);
    // Deactivating the object removes the image from drawing although the component itself stays
    // enabled.
    bar->object().SetActive(false);
    Draw2D none;
    UiSystem::Get().Draw(none);
    EXPECT_EQ(Quads(none), 0u);
}

TEST_F(UiTest, TextDrawsOneQuadPerVisibleGlyphInsideItsRectangle) {
    auto* label = Element<Text>(nullptr, "Label", {100, 100, 300, 100});
    label->text = "KILL 3\nok";
    label->fontSize = 30;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = Color::Yellow();
    Draw2D d;
    UiSystem::Get().Draw(d);
    // Five visible glyphs in the first line and two in the second.
    EXPECT_EQ(Quads(d), 7u); // spaces and line breaks draw nothing
    const Rect b = Bounds(d);
    EXPECT_GT(b.x, 100.f);
    EXPECT_LT(b.xMax(), 400.f);
    EXPECT_GT(b.y, 100.f);
    EXPECT_LT(b.yMax(), 200.f);
    // The middle of the rectangle is 100 + 300 / 2 = 250. The tolerance is wide because the bounds
    // follow the two lines' glyphs, which need not be symmetrical about it.
    EXPECT_NEAR(b.center().x, 250.f, 15.f);
    EXPECT_EQ(d.vertices()[0].color, Color::Yellow());
    ASSERT_FALSE(d.batches().empty());
    EXPECT_GT(d.batches()[0].texture->width(), 1); // the glyph atlas, not the white texture

    // Only the string changes here, with no call to announce it, so a layout kept from the first
    // draw must not be reused. "KILL 4" has five visible glyphs.
    label->text = "KILL 4"; // a changed text is laid out again
    Draw2D again;
    UiSystem::Get().Draw(again);
    EXPECT_EQ(Quads(again), 5u);
}

TEST_F(UiTest, ImmediateLabelsKeepOnlyTheLatestFramesAndDrawFromTheTopLeft) {
    // The label list is static, so labels left by another test would spoil the counts.
    GUI::Clear();
    GUI::Label(Rect(0, 0, 100, 100), "FPS: 50", GUIStyle{30});
    GUI::Label(Rect(0, 0, 100, 100), "FPS: 50", GUIStyle{30}); // a second OnGUI pass in the frame
    // Identical labels within one frame are both kept; nothing removes duplicates.
    EXPECT_EQ(GUI::Labels().size(), 2u);
    // Advancing the frame makes the earlier labels stale, so the next one stands alone in the
    // list.
    Step();
    GUI::Label(Rect(0, 0, 100, 100), "FPS: 4", GUIStyle{30});
    ASSERT_EQ(GUI::Labels().size(), 1u);
    EXPECT_EQ(GUI::Labels()[0].text, "FPS: 4");
    Draw2D d;
    GUI::DrawLabels(d);
    EXPECT_EQ(Quads(d), 5u);
    const Rect b = Bounds(d);
    // Label rectangles measure y down from the top, while drawn vertices measure it up from the
    // bottom. A label at y = 0 therefore ends up just below 720.
    EXPECT_GT(b.yMax(), 720.f - 35.f); // near the top edge of the screen
    EXPECT_LT(b.x, 5.f);
    GUI::Clear();
}

TEST_F(UiTest, AGridLayoutPutsItsActiveChildrenInCells) {
    auto* grid = Element<GridLayout>(nullptr, "Slots", {0, 0, 330, 200});
    // Three cells and two gaps take 3 x 100 + 2 x 10 = 320 of the 330 units.
    grid->settings.cellSize = {100, 100};
    grid->settings.spacing = {10, 10};
    grid->settings.constraint = GridConstraint::FixedColumnCount;
    grid->settings.constraintCount = 3;
    std::vector<Image*> slots;
    for (int i = 0; i < 5; ++i)
        slots.push_back(Element<Image>(&grid->object(), "Slot", {0, 0, 10, 10}));
    // An inactive child takes no cell, so the later ones move up: slot 2 gets cell 1 and slot 4
    // gets cell 3, the first of the second row.
    slots[1]->object().SetActive(false);
    grid->Layout();
    EXPECT_EQ(slots[0]->rectTransform()->ScreenRect(), Rect(0, 100, 100, 100));
    EXPECT_EQ(slots[2]->rectTransform()->ScreenRect(), Rect(110, 100, 100, 100));
    // Rows run downwards from the top: 200 - 100 = 100 for the first, then 100 + 10 less for the
    // second, which gives -10. Cells may leave the grid's own rectangle.
    EXPECT_EQ(slots[4]->rectTransform()->ScreenRect(), Rect(0, -10, 100, 100));
}

TEST_F(UiTest, AWorldCanvasDrawsItsGraphicsAsQuadsInTheSceneAndTakesNoPointer) {
    Object* tagObject = Object::Create("NameTag");
    auto* tag = tagObject->AddComponent<Canvas>();
    tag->renderMode = Canvas::RenderMode::WorldSpace;
    auto* rt = tagObject->AddComponent<RectTransform>();
    // 200 x 50 canvas units at a scale of 0.01 make 2 x 0.5 world units, centred on (0, 2, 0).
    rt->sizeDelta = {200, 50};
    tagObject->transform().SetPosition({0, 2, 0});
    tagObject->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    auto* back = Element<Image>(tagObject, "Back", {0, 0, 200, 50});
    auto* name = Element<Text>(tagObject, "Name", {0, 0, 200, 50});
    name->text = "YOU";
    name->fontSize = 40;
    name->alignment = TextAnchor::MiddleCenter;
    (void)back;

    // The world's draw list is shared and gathers quads until it is cleared, so it has to be empty
    // before quads are counted.
    DrawWorld::Frame().Clear();
    UiSystem::Get().DrawWorldCanvases();
    const auto& quads = DrawWorld::Frame().quads();
    ASSERT_EQ(quads.size(), 4u); // the backing and three letters
    // The backing spans the tag's 2 x 0.5 units around the object; the letters lie inside, in front.
    EXPECT_NEAR(quads[0].corners[0].x, -1.f, 1e-4);
    EXPECT_NEAR(quads[0].corners[2].x, 1.f, 1e-4);
    EXPECT_NEAR(quads[0].corners[0].y, 1.75f, 1e-4);
    EXPECT_NEAR(quads[0].corners[2].y, 2.25f, 1e-4);
    for (std::size_t i = 1; i < quads.size(); ++i) {
        EXPECT_GT(quads[i].center().x, -1.f);
        EXPECT_LT(quads[i].center().x, 1.f);
        EXPECT_NEAR(quads[i].center().y, 2.f, 0.25f);
        // In front means a smaller z, towards a viewer who looks along +Z.
        EXPECT_LT(quads[i].center().z, quads[0].center().z);
    }
    EXPECT_EQ(EventSystem::Raycast({640, 360}), nullptr);
    // The fixture's own canvas has no elements, so anything found here would come from the world
    // canvas drawn a second time.
    Draw2D overlay;
    UiSystem::Get().Draw(overlay);
    EXPECT_TRUE(overlay.Empty());

    // Seen by a camera that shows one canvas unit as two pixels, the text is rasterised at
    // twice its size (twice the atlas texels per letter) and the tag keeps its size in the world.
    const float texelsFar = quads[1].uv[2].y - quads[1].uv[0].y, letterY = quads[1].center().y;
    Application::SetScreenSize(1280, 720);
    Object* cam = Object::Create("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->fieldOfView = 60;
    // With a 60 degree view, the height seen at distance d is 2 x d x tan(30). This distance makes
    // it 720 / 200 = 3.6 units, so 720 pixels give 200 per world unit, or 2 per canvas unit of
    // 0.01.
    cam->transform().SetPosition({0, 2, -720.f / (2.f * 200.f * std::tan(glm::radians(30.f)))});
    DrawWorld::Frame().Clear();
    UiSystem::Get().DrawWorldCanvases();
    const auto& seen = DrawWorld::Frame().quads();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(tag->rasterScale(), 2.f);
    EXPECT_NEAR(seen[0].corners[0].x, -1.f, 1e-4);
    EXPECT_NEAR(seen[0].corners[2].y, 2.25f, 1e-4);
    // The letter spans about twice the texels while its world position stays put: only the raster
    // density follows the camera.
    EXPECT_NEAR((seen[1].uv[2].y - seen[1].uv[0].y) / texelsFar, 2.f, 0.15f);
    EXPECT_NEAR(seen[1].center().y, letterY, 0.05f);
    DrawWorld::Frame().Clear();
}

TEST_F(UiTest, SpritesKeepTheirAspectWhenAskedAndButtonsSwapThemByState) {
    // The image and the button receive plain pointers from get(), so these two owners must live
    // until the last draw and state check.
    auto wide = Sprite::FromTexture(Texture::Create(200, 100, {}));
    auto pressed = Sprite::FromTexture(Texture::Create(10, 10, {}));
    auto* icon = Element<Image, Button>(nullptr, "Icon", {0, 0, 100, 100});
    icon->sprite = wide.get();
    icon->preserveAspect = true;
    Rect drawn, uv;
    icon->Geometry(icon->rectTransform()->ScreenRect(), drawn, uv);
    // A 2:1 sprite in a 100 x 100 box keeps the full width and half the height, centred: (100 -
    // 50) / 2 = 25.
    EXPECT_EQ(drawn, Rect(0, 25, 100, 50));
    Draw2D d;
    UiSystem::Get().Draw(d);
    ASSERT_EQ(d.batches().size(), 1u);
    EXPECT_EQ(d.batches()[0].texture, wide->texture);

    Button* b = icon->object().GetComponent<Button>();
    b->pressedSprite = pressed.get();
    auto& es = EventSystem::Current();
    // The last two arguments are pressed and released. The point is inside the icon, so the press
    // reaches the button, and the release over the same point ends the pressed look.
    es.Pointer(-1, {50, 50}, true, false);
    EXPECT_EQ(icon->activeSprite(), pressed.get());
    es.Pointer(-1, {50, 50}, false, true);
    EXPECT_EQ(icon->activeSprite(), wide.get()); // no highlighted sprite: the image's own
}

TEST_F(UiTest, ACanvasNestedInAnotherIsDrawnOnceByItself) {
    Element<Image>(nullptr, "Outer", {0, 0, 10, 10});
    Object* inner = Object::Create("Inner", &canvas->object());
    inner->AddComponent<Canvas>()->sortingOrder = 5;
    Element<Image>(inner, "Popup", {0, 0, 10, 10});
    // The outer canvas must leave out the graphics below the inner one; if both canvases collected
    // the popup, the draw would give three quads.
    EXPECT_EQ(canvas->Graphics().size(), 1u);
    Draw2D d;
    UiSystem::Get().Draw(d);
    EXPECT_EQ(Quads(d), 2u);
}

TEST_F(UiTest, ImmediateLabelsDrawOverTheOverlaysExceptThoseMarkedToGoOverThem) {
    // Whatever the sorting orders, a canvas marked to go over the labels (a system overlay such as
    // an ad) is drawn after them, and every other overlay before them.
    Element<Image>(nullptr, "Under", {0, 0, 10, 10});
    Object* high = Object::Create("High");
    high->AddComponent<Canvas>()->sortingOrder = 100;
    high->AddComponent<RectTransform>()->Stretch();
    Element<Image>(high, "HighImage", {0, 0, 10, 10});
    Object* over = Object::Create("Over");
    auto* overCanvas = over->AddComponent<Canvas>();
    overCanvas->sortingOrder = -100;
    overCanvas->overImmediateLabels = true;
    over->AddComponent<RectTransform>()->Stretch();
    // This canvas keeps the default reference resolution, so x = 1800 is in that resolution's
    // units and must land beyond pixel 1100 of the 1280.
    Element<Image>(over, "OverImage", {1800, 0, 10, 10});
    GUI::Clear();
    GUI::Label(Rect(600, 0, 100, 100), "A", GUIStyle{30});
    Draw2D d;
    UiSystem::Get().Draw(d);
    GUI::Clear();
    // Three images and the single glyph of the label, which UiSystem draws along with the
    // canvases.
    ASSERT_EQ(Quads(d), 4u);
    // Left edge of quad q by its first vertex. As quads are stored in drawing order, their
    // distinct x positions tell which was drawn when.
    auto quadX = [&](size_t q) { return d.vertices()[q * 6].pos.x; };
    EXPECT_LT(quadX(0), 50.f);  // the canvas under the labels
    EXPECT_LT(quadX(1), 50.f);  // the higher-ordered one, still under them
    EXPECT_GT(quadX(2), 500.f); // the label
    EXPECT_LT(quadX(2), 1000.f);
    EXPECT_GT(quadX(3), 1100.f); // the marked canvas, last although its order is the lowest
}

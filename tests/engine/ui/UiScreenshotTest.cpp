// Draws a small UI with the OpenGL back end offscreen and checks what a player would see: text
// upright and legible where it belongs, a button's look, the immediate label in the top-left corner.
#include "UiFixture.h"

#include "engine/input/ScriptedInput.h"
#include "engine/render/DrawWorld.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr int W = 320, H = 240;

class UiScreenshot : public ui_test::UiTest {
protected:
    ImageData image;

    void Render(const std::string& file = "ui-screenshot.png", const CameraView* camera = nullptr) {
        std::string err;
        auto backend = CreateGlOffscreenBackend(W, H, &err);
        ASSERT_TRUE(backend) << "no OpenGL context: " << err;
        FrameRenderer renderer(std::move(backend));
        std::vector<CameraPass> passes(1);
        passes[0].frame.clearColor = Color(0, 0, 0);
        if (camera) passes[0].frame.camera = *camera;
        renderer.RenderFrame(W, H, passes);
        ASSERT_TRUE(renderer.backend().ReadPixels(image));
        WritePngFile(std::string(BRAWL_BINARY_DIR) + "/" + file, image);
    }
    // Share of bright pixels in a row span of a rectangle (pixels, origin lower left).
    float Ink(int x0, int y0, int x1, int y1, bool (*test)(const std::uint8_t*)) const {
        int n = 0, hit = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n)
                hit += test(&image.rgba[(static_cast<size_t>(y) * W + x) * 4]);
        return n ? float(hit) / float(n) : 0.f;
    }
    static bool White(const std::uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
    static bool Blue(const std::uint8_t* p) { return p[2] > 150 && p[0] < 80; }
};

} // namespace

TEST_F(UiScreenshot, TextStandsUprightInsideItsRectangleAndLabelsSitTopLeft) {
    Canvas::SetScreenSize({W, H});
    canvas->referenceResolution = {W, H};
    auto* panel = Element<Image>(nullptr, "Panel", {160, 20, 150, 100});
    panel->color = Color(0, 0, 1);
    auto* t = Element<Text>(nullptr, "Title", {20, 20, 120, 100});
    t->text = "T";
    t->fontSize = 90;
    t->alignment = TextAnchor::MiddleCenter;
    GUI::Clear();
    GUI::Label(Rect(0, 0, 100, 100), "FPS: 60", GUIStyle{20});
    Render();

    // The glyph lies inside its rectangle, centred, with its bar at the top and its stem below.
    int lo = H, hi = -1;
    for (int y = 0; y < 160; ++y) // below the label
        if (Ink(20, y, 140, y + 1, White) > 0) lo = std::min(lo, y), hi = std::max(hi, y);
    ASSERT_GT(hi - lo, 40);
    EXPECT_GE(lo, 20);
    EXPECT_LE(hi, 120);
    EXPECT_NEAR((lo + hi) / 2.f, 70.f, 6.f);
    const float bar = Ink(20, hi - 4, 140, hi + 1, White), stem = Ink(20, lo, 140, lo + 10, White);
    EXPECT_GT(bar, 0.25f);
    EXPECT_GT(stem, 0.02f);
    EXPECT_LT(stem, bar / 2);
    EXPECT_GT(Ink(165, 25, 305, 115, Blue), 0.95f);
    EXPECT_EQ(Ink(0, 0, 15, 15, White), 0.f);       // nothing stray in the lower-left corner
    EXPECT_GT(Ink(0, H - 25, 80, H, White), 0.05f); // the label's text, from the top edge down
    GUI::Clear();
}

TEST_F(UiScreenshot, TheJoystickKnobShowsTheDeflectionAndTheButtonItsLabel) {
    Canvas::SetScreenSize({W, H});
    canvas->referenceResolution = {W, H};
    OnScreenJoystick* stick = CreateJoystick(&canvas->object(), 100, {70, 70});
    CreateButton(&canvas->object(), "Attack", Rect(200, 30, 100, 50), "HIT");
    ScriptedInput in;
    in.PressKey(KeyCode::W);
    Step(); // the knob follows the stick in Update
    // Full deflection: the knob (40 across) stops at the ring's edge, 30 up from the middle.
    EXPECT_NEAR(stick->handle->anchoredPosition.x, 0, 1e-4);
    EXPECT_NEAR(stick->handle->anchoredPosition.y, 30, 1e-4);
    Render("ui-controls.png");
    static auto knob = [](const std::uint8_t* p) { return p[0] > 130; }; // the brighter knob over the pad
    EXPECT_GT(Ink(60, 100, 80, 118, knob), 0.9f); // pushed up: the knob sits at the pad's top
    EXPECT_EQ(Ink(60, 60, 80, 80, knob), 0.f);    // and no longer at its centre
    static auto dark = [](const std::uint8_t* p) { return p[0] < 100; };
    EXPECT_GT(Ink(200, 30, 300, 80, White), 0.5f); // the button
    EXPECT_GT(Ink(230, 45, 270, 65, dark), 0.05f); // with its label's ink in the middle
}

TEST_F(UiScreenshot, AWorldCanvasReadsLeftToRightForACameraInFrontOfIt) {
    Object* tag = Object::Create("Tag");
    auto* c = tag->AddComponent<Canvas>();
    c->renderMode = Canvas::RenderMode::WorldSpace;
    tag->AddComponent<RectTransform>()->sizeDelta = {200, 200};
    tag->transform().SetLocalScale({0.02f, 0.02f, 0.02f}); // 4 x 4 units
    auto* letter = Element<Text>(tag, "Letter", {0, 0, 200, 200});
    letter->text = "L";
    letter->fontSize = 180;
    letter->alignment = TextAnchor::MiddleCenter;
    DrawWorld::Frame().Clear();
    UiSystem::Get().DrawWorldCanvases();
    CameraView view; // at (0, 0, -10) looking along +Z at the tag
    view.position = {0, 0, -10};
    Render("ui-world.png", &view);
    // An L: its stem on the left reaches higher than anything on the right; its foot runs right.
    int lo = H, hi = -1, left = W, right = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (White(&image.rgba[(static_cast<size_t>(y) * W + x) * 4])) {
                lo = std::min(lo, y), hi = std::max(hi, y), left = std::min(left, x),
                right = std::max(right, x);
            }
    ASSERT_GT(hi - lo, 20);
    ASSERT_GT(right - left, 10);
    const int h = hi - lo, w = right - left;
    EXPECT_GT(Ink(left, hi - h / 5, left + w / 3, hi, White), 0.3f);       // stem top, left
    EXPECT_EQ(Ink(right - w / 3, hi - h / 5, right + 1, hi, White), 0.f);  // nothing top right
    EXPECT_GT(Ink(right - w / 3, lo, right + 1, lo + h / 6, White), 0.3f); // foot, bottom right
}

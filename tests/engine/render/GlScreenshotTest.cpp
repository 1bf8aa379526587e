// Renders small scenes with the OpenGL back end into an offscreen framebuffer (under Xvfb, or
// SDL's offscreen driver) and checks pixel colours where the camera puts things. These tests
// fail, never skip, when no GL context can be made.
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

using namespace engine;

namespace {

constexpr int W = 320, H = 240;
const Color SkyBlue(0.2f, 0.4f, 0.8f);

class GlScreenshot : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string err;
        auto backend = CreateGlOffscreenBackend(W, H, &err);
        if (backend)
            renderer = new FrameRenderer(std::move(backend));
        else
            error = err;
    }
    static void TearDownTestSuite() {
        delete renderer;
        renderer = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(renderer) << "no OpenGL context: " << error; }

    FrameSetup Frame() const {
        FrameSetup f;
        f.clearColor = SkyBlue;
        f.camera.position = {0, 0, -10};
        f.light.direction = {0, -1, 0.3f};
        return f;
    }
    void Draw(const FrameSetup& f, const RenderList& list) {
        std::vector<CameraPass> passes(1);
        passes[0].frame = f;
        passes[0].list = &list;
        renderer->RenderFrame(W, H, passes);
        ASSERT_TRUE(renderer->backend().ReadPixels(image));
        ASSERT_EQ(image.width, W);
    }
    Color At(Vec2 p) const {
        const int x = std::clamp(int(p.x), 0, W - 1), y = std::clamp(int(p.y), 0, H - 1);
        const uint8_t* px = &image.rgba[(size_t(y) * W + size_t(x)) * 4];
        return {px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, px[3] / 255.f};
    }
    static bool Near(Color a, Color b, float eps = 0.03f) {
        return std::abs(a.r - b.r) < eps && std::abs(a.g - b.g) < eps && std::abs(a.b - b.b) < eps;
    }
    static bool Reddish(Color c) { return c.r > 0.15f && c.r > 2 * c.g && c.r > 2 * c.b; }
    static bool Greenish(Color c) { return c.g > 0.15f && c.g > 2 * c.r && c.g > 2 * c.b; }

    static void Box(RenderList& list, const Material& m, Vec3 p, Vec3 scale = Vec3(1)) {
        DrawItem it;
        it.mesh = Mesh::SharedBox().get();
        it.material = &m;
        it.world = glm::scale(glm::translate(Mat4(1.f), p), scale);
        list.Add(it);
    }

    static inline FrameRenderer* renderer = nullptr;
    static inline std::string error;
    ImageData image;
};

Vec2 Screen(const FrameSetup& f, Vec3 world) {
    CameraView c = f.camera;
    c.pixelWidth = W;
    c.pixelHeight = H;
    return Vec2(c.WorldToScreenPoint(world));
}

} // namespace

// A red box shows where the camera projects it, on the side the world's +X says, in both
// projections and for a turned camera; the rest is sky.
TEST_F(GlScreenshot, ARedBoxRendersWhereTheCameraPutsIt) {
    const auto red = Material::Create(Shading::Lit, Color(0.9f, 0.1f, 0.1f));
    struct Case {
        const char* name;
        Vec3 box;
        bool ortho;
        Quat rot;
    };
    const Case cases[] = {
        {"centre", {0, 0, 0}, false, math::Identity()},
        {"right", {3, 0, 0}, false, math::Identity()},
        {"up-left orthographic", {-4, 2, 0}, true, math::Identity()},
        {"camera turned right", {4, 0, -6}, false, math::Euler(0, 30, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderList list;
        Box(list, *red, c.box);
        FrameSetup f = Frame();
        f.camera.orthographic = c.ortho;
        f.camera.rotation = c.rot;
        Draw(f, list);
        const Vec2 at = Screen(f, c.box);
        EXPECT_TRUE(Reddish(At(at))) << "at " << at.x << "," << at.y;
        // The mirror image of the box's place is empty sky (a missing Z mirror swaps sides).
        const Vec2 mirrored(W - at.x, at.y);
        if (std::abs(mirrored.x - at.x) > 60) {
            EXPECT_TRUE(Near(At(mirrored), SkyBlue));
        }
        EXPECT_TRUE(Near(At({2, H - 3}), SkyBlue));
    }
}

// Depth: a near green box hides the red one behind it. Shadow: the floor under a box lit from
// above is darker than open floor. Water draws over the floor below it, tinted blue.
TEST_F(GlScreenshot, NearerSurfacesHideFartherOnesAndTheLightCastsShadows) {
    const auto red = Material::Create(Shading::Lit, Color(0.9f, 0.1f, 0.1f));
    const auto green = Material::Create(Shading::Lit, Color(0.1f, 0.9f, 0.1f));
    const auto floor = Material::Create(Shading::Lit, Color(0.8f, 0.8f, 0.8f));
    const auto water = Material::Create(Shading::Water, Color(0.1f, 0.3f, 0.9f, 0.9f));
    RenderList list;
    Box(list, *red, {0, 0, 4});
    Box(list, *green, {0, 0, 0});
    Box(list, *floor, {0, -2, 5}, {30, 0.2f, 30});
    Box(list, *green, {-4, 1, 5}, {1, 0.2f, 1}); // roof over a floor spot
    Box(list, *water, {4, -1.7f, 5}, {3, 0.1f, 3});
    FrameSetup f = Frame();
    f.camera.position = {0, 3, -10};
    f.camera.rotation = math::Euler(15, 0, 0);
    f.light.direction = {0, -1, 0};
    Draw(f, list);
    EXPECT_TRUE(Greenish(At(Screen(f, {0, 0, -0.5f}))));
    const Color shaded = At(Screen(f, {-4, -1.9f, 5}));
    const Color open = At(Screen(f, {-4, -1.9f, 8}));
    EXPECT_LT(shaded.r, open.r * 0.75f) << "shaded " << shaded.r << " open " << open.r;
    const Color w = At(Screen(f, {4, -1.65f, 5}));
    EXPECT_GT(w.b, w.r + 0.1f);
}

// The 2D batch lands on exact pixels (origin lower left) over the scene, honours its clip, and
// a world-space quad (a name tag) shows its texture where its matrix places it.
TEST_F(GlScreenshot, OverlayQuadsAndWorldSpaceLabelsLandWhereTheyAreIssued) {
    const auto red = Material::Create(Shading::Lit, Color(0.9f, 0.1f, 0.1f));
    RenderList list;
    Box(list, *red, {0, 0, 0});
    auto flag = Texture::Create(2, 1, {255, 255, 0, 255, 0, 255, 255, 255}, TextureFilter::Point);
    DrawWorld::Frame().Quad(glm::translate(Mat4(1.f), Vec3(-3, 1, 0)), Rect(-1, -0.5f, 2, 1), flag);
    Draw2D& d = Draw2D::Frame();
    d.Quad(Rect(10, 20, 30, 10), Color(1, 0, 1));
    d.PushClip(Rect(100, 0, 20, 20));
    d.Quad(Rect(80, 0, 60, 20), Color(0, 1, 0));
    d.PopClip();
    const FrameSetup f = Frame();
    Draw(f, list);
    EXPECT_TRUE(Near(At({11, 21}), {1, 0, 1}));
    EXPECT_TRUE(Near(At({39, 29}), {1, 0, 1}));
    EXPECT_TRUE(Near(At({41, 25}), SkyBlue));
    EXPECT_TRUE(Near(At({11, 31}), SkyBlue));
    EXPECT_TRUE(Near(At({110, 10}), {0, 1, 0}));
    EXPECT_TRUE(Near(At({90, 10}), SkyBlue));
    // Left half of the label yellow, right half cyan, seen from the camera's side.
    EXPECT_TRUE(Near(At(Screen(f, {-3.5f, 1, 0})), {1, 1, 0}));
    EXPECT_TRUE(Near(At(Screen(f, {-2.5f, 1, 0})), {0, 1, 1}));
    // The batches are consumed by the frame.
    Draw(f, list);
    EXPECT_TRUE(Near(At({11, 21}), SkyBlue));
    // A HUD panel or banner over a name tag hides it: labels are part of the scene, the 2D
    // batch goes over everything.
    DrawWorld::Frame().Quad(glm::translate(Mat4(1.f), Vec3(-3, 1, 0)), Rect(-1, -0.5f, 2, 1), flag,
                            {0, 0, 1, 1}, Color::White(), false);
    const Vec2 tag = Screen(f, {-3.5f, 1, 0});
    Draw2D::Frame().Quad(Rect(tag.x - 5, tag.y - 5, 10, 10), Color(1, 0, 1));
    Draw(f, list);
    EXPECT_TRUE(Near(At(tag), {1, 0, 1}));
}

TEST_F(GlScreenshot, SavesTheFrameAsAPngRightSideUp) {
    Draw2D::Frame().Quad(Rect(0, H - 10, 10, 10), Color(1, 1, 1)); // top-left corner
    Draw(Frame(), RenderList{});
    const auto path =
        std::string(BRAWL_BINARY_DIR) + "/gl-screenshot-test-" + std::to_string(::getpid()) + ".png";
    std::string err;
    ASSERT_TRUE(renderer->SaveScreenshot(path, &err)) << err;
    ImageData back;
    ASSERT_TRUE(ReadImageFile(path, back, &err)) << err;
    EXPECT_EQ(back.rgba, image.rgba);
    EXPECT_EQ(back.rgba[(size_t(H - 1) * W) * 4], 255); // still at the top after the round trip
    std::remove(path.c_str());
}

// The components through the World's frame loop: a camera object and a red cube's MeshRenderer
// draw into the active renderer, a second camera with a higher depth and no clear draws over the
// first, and a disabled renderer draws nothing.
TEST_F(GlScreenshot, CameraAndMeshRendererComponentsDrawThroughTheFrameLoop) {
    RegisterRenderComponents();
    World world;
    Application::SetScreenSize(W, H);
    FrameRenderer::SetActive(renderer);
    Object* cam = Object::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 0, -10});
    Camera* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = SkyBlue;
    Object* cube = Object::Create("Cube");
    cube->transform().SetPosition({2, 0, 0});
    auto* mr = cube->AddComponent<MeshRenderer>();
    mr->mesh = Assets::Load<Mesh>("Cube");
    ASSERT_TRUE(mr->mesh);
    mr->material()->color = Color(0.9f, 0.1f, 0.1f);
    mr->material()->shading = Shading::Unlit;
    Object* hidden = Object::Create("Hidden");
    hidden->transform().SetPosition({-2, 0, 0});
    auto* off = hidden->AddComponent<MeshRenderer>();
    off->mesh = mr->mesh;
    off->SetEnabled(false);

    world.Frame(1.f / 30);
    ASSERT_TRUE(renderer->backend().ReadPixels(image));
    EXPECT_EQ(Camera::main(), camera);
    const Vec2 at = Vec2(camera->WorldToScreenPoint({2, 0, 0}));
    EXPECT_TRUE(Near(At(at), {0.9f, 0.1f, 0.1f})) << at.x << "," << at.y;
    EXPECT_TRUE(Near(At(Vec2(camera->WorldToScreenPoint({-2, 0, 0}))), SkyBlue));

    // An overlay camera (no clear, higher depth) looking at a green cube far off to the side.
    Object* cam2 = Object::Create("Overlay Camera");
    cam2->transform().SetPosition({100, 0, -10});
    Camera* overlay = cam2->AddComponent<Camera>();
    overlay->depth = 1;
    overlay->clear = false;
    Object* green = Object::Create("Green");
    green->transform().SetPosition({100, 0, 0});
    green->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    auto* gr = green->AddComponent<MeshRenderer>();
    gr->mesh = mr->mesh;
    gr->material()->color = Color(0.1f, 0.9f, 0.1f);
    gr->material()->shading = Shading::Unlit;
    world.Frame(1.f / 30);
    ASSERT_TRUE(renderer->backend().ReadPixels(image));
    EXPECT_TRUE(Near(At({W / 2.f, H / 2.f}), {0.1f, 0.9f, 0.1f}));
    EXPECT_TRUE(Near(At(at), {0.9f, 0.1f, 0.1f})); // the first camera's picture stays
    FrameRenderer::SetActive(nullptr);
}

// A bar whose material names a fill parameter shows that fraction of its width, measured on the
// bar itself, not on the part of the texture it shows.
TEST_F(GlScreenshot, AFilledBarShowsOnlyItsFillFraction) {
    Material bar(Shading::Sprite, Color::White());
    bar.mainTexture = Texture::Create(2, 1, {0, 0, 0, 255, 255, 0, 0, 255}, TextureFilter::Point);
    bar.mainTextureScale = {0.5f, 1}; // the right (red) texel only
    bar.mainTextureOffset = {0.5f, 0};
    bar.fillParameter = "_Horizontal";
    bar.SetFloat("_Horizontal", 0.4f);
    RenderList list;
    DrawItem it;
    it.mesh = Mesh::SharedQuad().get();
    it.material = &bar;
    it.world = glm::scale(Mat4(1.f), Vec3(4, 1, 1)); // x from -2 to 2
    list.Add(it);
    const FrameSetup f = Frame();
    Draw(f, list);
    EXPECT_TRUE(Near(At(Screen(f, {-1.5f, 0, 0})), {1, 0, 0})); // 12% along
    EXPECT_TRUE(Near(At(Screen(f, {-0.6f, 0, 0})), {1, 0, 0})); // 35% along
    EXPECT_TRUE(Near(At(Screen(f, {0.5f, 0, 0})), SkyBlue));    // 62% along
}

// Particles of three emitters with one material and a shared burst draw as a single batch (one
// draw call) of soft dots where they were emitted; an additive emitter gets a batch of its own.
TEST_F(GlScreenshot, ParticlesDrawInOneCallPerTextureAndBlend) {
    RegisterRenderComponents();
    World world;
    Application::SetScreenSize(W, H);
    FrameRenderer::SetActive(renderer);
    Object* cam = Object::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = SkyBlue;
    ParticleBurst still;
    still.count = 30;
    still.speed = 0;
    still.lifetime = 5;
    still.size = 1.2f;
    still.endSize = 1.2f;
    still.color = Color(1, 0.9f, 0, 1);
    still.endColor = still.color;
    std::vector<ParticleSystem*> emitters;
    for (float x : {-3.f, 0.f, 3.f}) {
        auto* ps = Object::Create("Emitter")->AddComponent<ParticleSystem>();
        ps->gravity = 0;
        ps->Emit({x, 0, 0}, still);
        emitters.push_back(ps);
    }
    world.Frame(1.f / 30);
    const size_t base = renderer->backend().stats.drawCalls;
    EXPECT_EQ(renderer->backend().stats.particleQuads, 90u);
    ASSERT_TRUE(renderer->backend().ReadPixels(image));
    for (float x : {-3.f, 0.f, 3.f}) {
        const Color c = At(Vec2(Camera::main()->WorldToScreenPoint({x, 0, 0})));
        EXPECT_GT(c.r, 0.9f);
        EXPECT_LT(c.b, 0.3f);
    }
    EXPECT_TRUE(Near(At(Vec2(Camera::main()->WorldToScreenPoint({1.5f, 2, 0}))), SkyBlue));
    emitters[0]->additive = true;
    ParticleSystem::Burst({0, 2, 0}, still); // the shared pool, same soft dot as the others
    world.Frame(1.f / 30);
    EXPECT_EQ(renderer->backend().stats.drawCalls, base + 1);
    FrameRenderer::SetActive(nullptr);
}

// Boxes of one mesh with materials that differ only in colour draw as one instanced call (and
// one shadow call), each in its own colour; a different texture starts a call of its own. The
// labels of two name tags draw one call per texture run, the nearer tag over the farther one.
TEST_F(GlScreenshot, ItemsSharingMeshAndTextureDrawInOneCallInTheirOwnColours) {
    std::vector<MaterialPtr> mats;
    RenderList list;
    for (int i = 0; i < 6; ++i) {
        mats.push_back(
            Material::Create(Shading::Unlit, Color(0.15f * float(i), 0.9f - 0.15f * float(i), 0.2f)));
        Box(list, *mats.back(), {-3.75f + 1.5f * float(i), 0, 0});
    }
    FrameSetup f = Frame();
    f.light.shadows = false;
    Draw(f, list);
    EXPECT_EQ(renderer->backend().stats.drawCalls, 1u);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Near(At(Screen(f, {-3.75f + 1.5f * float(i), 0, 0})), mats[size_t(i)]->color, 0.02f))
            << i;

    const auto striped = Material::Create(Shading::Unlit, Color::White());
    striped->mainTexture = Texture::Create(2, 1, {255, 0, 0, 255, 0, 0, 255, 255}, TextureFilter::Point);
    Box(list, *striped, {0, 2, 0});
    // Two tags: each a white backing and a yellow mark of another texture over it.
    const auto mark = Texture::Create(1, 1, {255, 255, 0, 255});
    for (float z : {4.f, 0.f}) {
        DrawWorld::Frame().BeginGroup({-2, -2, z});
        const Mat4 at = glm::translate(Mat4(1.f), Vec3(-2 + z * 0.1f, -2, z));
        DrawWorld::Frame().Quad(at, Rect(-1, -0.3f, 2, 0.6f), Texture::White());
        DrawWorld::Frame().Quad(at, Rect(-0.2f, -0.2f, 0.4f, 0.4f), mark);
        DrawWorld::Frame().EndGroup();
    }
    Draw(f, list);
    EXPECT_EQ(renderer->backend().stats.drawCalls, 2u + 4u);
    EXPECT_TRUE(Near(At(Screen(f, {-2, -2, 0})), {1, 1, 0})); // the near tag's mark
    EXPECT_TRUE(Near(At(Screen(f, {-1.2f, -2, 0})), {1, 1, 1}));
}

// The render components over the null back end: what they put into the frame's lists.
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawWorld.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class RenderComponents : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderComponents();
        FrameRenderer::SetActive(&renderer);
        Application::SetScreenSize(640, 480);
        Object* cam = Object::Create("Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
    }
    void TearDown() override { FrameRenderer::SetActive(nullptr); }
    const RenderList& Collect() {
        RenderSystem::Get().Collect();
        return RenderSystem::Get().list();
    }

    World world;
    FrameRenderer renderer{CreateNullBackend()};
};

} // namespace

// material() gives the renderer its own copy once; a clone of the object shares that copy (it
// keeps the look it was copied with), and asking the clone for material() splits it off.
TEST_F(RenderComponents, OwnMaterialsAreCopiedOnceAndSharedByClones) {
    Object* o = Object::Create("Part");
    auto* mr = o->AddComponent<MeshRenderer>();
    mr->mesh = Assets::Load<Mesh>("Sphere");
    Material* shared = Assets::Add(Material::Create(Shading::Lit, Color::Red())->Clone());
    mr->SetMaterial(shared);
    Material* own = mr->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(mr->material(), own);
    own->color = Color::Blue();
    EXPECT_EQ(shared->color, Color::Red());

    Object* copy = Object::Instantiate(*o);
    auto* cr = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(cr->sharedMaterial, own);
    EXPECT_EQ(cr->mesh, mr->mesh);
    EXPECT_NE(cr->material(), own);
    EXPECT_EQ(cr->material()->color, Color::Blue());
}

TEST_F(RenderComponents, OnlyEnabledRenderersOnActiveObjectsAreCollected) {
    auto make = [](const char* name) {
        Object* o = Object::Create(name);
        auto* mr = o->AddComponent<MeshRenderer>();
        mr->mesh = Assets::Load<Mesh>("Cube");
        return mr;
    };
    make("shown");
    make("disabled")->SetEnabled(false);
    make("inactive")->object().SetActive(false);
    Object::Create("no mesh")->AddComponent<MeshRenderer>();
    MeshRenderer* destroyed = make("destroyed");
    Object::Destroy(&destroyed->object());
    world.Frame(0.02f); // still drawn in this frame, destroyed at its end
    EXPECT_EQ(renderer.backend().stats.items, 2u);
    world.Frame(0.02f);
    EXPECT_EQ(renderer.backend().stats.items, 1u);
    EXPECT_EQ(Collect().size(), 1u);
}

TEST_F(RenderComponents, UnknownMeshesAndBrokenMaterialFilesAreNullWithAnError) {
    EXPECT_EQ(Assets::Load<Mesh>("NoSuchMesh"), nullptr);
    EXPECT_EQ(Assets::Load<Material>("NoSuchMaterial"), nullptr);
    ASSERT_NE(Assets::Load<Mesh>("Capsule"), nullptr);
    EXPECT_EQ(Assets::Load<Mesh>("Capsule"), Assets::Load<Mesh>("Capsule")); // cached
    std::string err;
    EXPECT_FALSE(Mesh::Parse(R"({"vertices": [0, 0, 0], "indices": [0, 0, 1]})", "Floor", &err));
    EXPECT_NE(err.find("Floor: index 1"), std::string::npos) << err;
    auto floor = Mesh::Parse(R"({"vertices": [0,0,0, 0,0,1, 1,0,0], "indices": [0, 1, 2]})", "Floor", &err);
    ASSERT_TRUE(floor) << err;
    EXPECT_NEAR(floor->normals[0].y, 1.f, 1e-5f);
}

// A sprite is as big as its pixels over pixels-per-unit, hangs from its pivot, carries the
// tint and the texture rectangle, and draws on both sides and after the opaque scene.
TEST_F(RenderComponents, SpritesAreSizedByPixelsPerUnitAroundTheirPivot) {
    auto sprite = Sprite::FromTexture(Texture::Create(200, 100, {}), 100);
    sprite->pivot = {0, 0};
    sprite->uv = {0.5f, 0, 0.5f, 1};
    Object* o = Object::Create("Bar");
    o->transform().SetPosition({1, 2, 3});
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = sprite.get();
    sr->color = Color(1, 0, 0, 0.5f);
    const RenderList& list = Collect();
    ASSERT_EQ(list.size(), 1u);
    const DrawItem& it = list.items()[0];
    // Texture is 200 px wide, the sprite uses half of it: 1 x 1 world units, lower-left at the pivot.
    const Vec3 lo = Vec3(it.world * Vec4(-0.5f, -0.5f, 0, 1)), hi = Vec3(it.world * Vec4(0.5f, 0.5f, 0, 1));
    EXPECT_NEAR(glm::distance(lo, Vec3(1, 2, 3)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(hi, Vec3(2, 3, 3)), 0, 1e-5f);
    EXPECT_TRUE(it.twoSided);
    EXPECT_TRUE(it.material->IsTransparent());
    EXPECT_EQ(it.material->color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(it.material->mainTextureOffset, Vec2(0.5f, 0));
    // A health-bar material: the renderer's own copy carries the fill fraction to the drawn one.
    Material bar(Shading::Sprite);
    bar.fillParameter = "_Horizontal";
    sr->SetMaterial(&bar);
    sr->material()->SetFloat("_Horizontal", 0.4f);
    EXPECT_FLOAT_EQ(Collect().items()[0].material->Fill(), 0.4f);
    EXPECT_FLOAT_EQ(bar.Fill(), 1.f);
    sr->sprite = nullptr;
    EXPECT_EQ(Collect().size(), 0u);
}

// A trail keeps a point per minVertexDistance moved, drops points older than `time`, narrows
// and fades from head to tail and faces the camera.
TEST_F(RenderComponents, TrailsRecordMovementAndFadeOutOverTheirTime) {
    Object* o = Object::Create("Hand");
    auto* tr = o->AddComponent<TrailRenderer>();
    tr->time = 1;
    tr->startWidth = 0.4f;
    tr->endWidth = 0;
    tr->minVertexDistance = 0.5f;
    for (int i = 0; i < 10; ++i) { // 0.1 m per 0.1 s: a point every 5 frames
        o->transform().SetPosition({i * 0.1f, 0, 0});
        DrawWorld::Frame().Clear();
        world.Frame(0.1f);
        RenderSystem::Get().Collect();
    }
    EXPECT_EQ(tr->positionCount(), 2u);
    const auto& quads = DrawWorld::Frame().quads();
    ASSERT_EQ(quads.size(), 2u); // two recorded points plus the head
    const WorldQuad& head = quads.back();
    // Corners 1 and 2 sit at the head (x = 0.9): full width there, across the view (along y).
    EXPECT_NEAR(head.corners[1].x, 0.9f, 1e-4f);
    EXPECT_NEAR(std::abs(head.corners[2].y - head.corners[1].y), 0.4f, 1e-3f);
    EXPECT_NEAR(head.corners[1].z, 0, 1e-4f);
    EXPECT_GT(head.colors[1].a, quads.front().colors[0].a);
    // Standing still for longer than `time`: only the point where it stands is left.
    for (int i = 0; i < 15; ++i) {
        DrawWorld::Frame().Clear();
        world.Frame(0.1f);
        RenderSystem::Get().Collect();
    }
    EXPECT_EQ(tr->positionCount(), 1u);
    EXPECT_TRUE(DrawWorld::Frame().quads().empty());
    tr->object().SetActive(false);
    EXPECT_EQ(tr->positionCount(), 0u);
}

// Without an active renderer (a headless run) nothing is gathered and the frame's batches are
// dropped instead of piling up.
TEST_F(RenderComponents, WithoutAnActiveRendererTheFrameIsDiscarded) {
    Object::Create("Cube")->AddComponent<MeshRenderer>()->mesh = Assets::Load<Mesh>("Cube");
    FrameRenderer::SetActive(nullptr);
    Draw2D::Frame().Quad(Rect(0, 0, 1, 1), Color::White());
    world.Frame(0.02f);
    EXPECT_TRUE(Draw2D::Frame().Empty());
    EXPECT_EQ(renderer.frameCount, 0u);
}

// Even in a World where nothing renders (no render component, no renderer) the per-frame
// batches only ever hold the current frame's quads.
TEST(FrameBatches, HoldOnlyTheCurrentFramesQuads) {
    {
        World world;
        for (int i = 0; i < 5; ++i) {
            world.Frame(0.02f);
            DrawWorld::Frame().Quad(Mat4(1.f), Rect(0, 0, 1, 1), nullptr);
            Draw2D::Frame().Quad(Rect(0, 0, 1, 1), Color::White());
            Draw2D::Frame().Quad(Rect(0, 0, 1, 1), Color::White());
        }
        EXPECT_EQ(DrawWorld::Frame().quads().size(), 1u);
        EXPECT_EQ(Draw2D::Frame().vertices().size(), 12u);
    }
    // Once the World is gone, a renderer drawing without one finds nothing of its frames.
    EXPECT_TRUE(DrawWorld::Frame().quads().empty());
    EXPECT_TRUE(Draw2D::Frame().vertices().empty());
}

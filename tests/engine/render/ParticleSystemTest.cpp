// Particles: the pool's motion and limits, the component's settings from JSON, and that nothing
// is kept when no renderer draws (headless). The GL batch count is checked in GlScreenshotTest.
#include "engine/render/ParticleSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawWorld.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

using namespace engine;

// A burst flies along its direction within its spread, falls under gravity, slows with drag,
// fades out and is gone after its lifetime; the pool never holds more than its cap.
TEST(ParticlePool, BurstsMoveFallFadeAndExpire) {
    ParticleBurst b;
    b.count = 200;
    b.direction = {1, 0, 0};
    b.spread = 0.1f; // a narrow cone around +X
    b.speed = 4;
    b.speedJitter = 0;
    b.lifetime = 1;
    b.lifetimeJitter = 0;
    ParticlePool pool;
    pool.Emit({0, 5, 0}, b, 1000);
    ASSERT_EQ(pool.size(), 200u);
    std::vector<float> vy;
    for (const auto& p : pool.particles()) {
        vy.push_back(p.velocity.y);
        EXPECT_NEAR(glm::length(p.velocity), 4.f, 1e-4f);
        EXPECT_GT(p.velocity.x / 4.f, 0.8f - 1e-4f); // cos of the cone's half-angle at spread 0.1
    }
    for (int i = 0; i < 25; ++i)
        pool.Step(0.02f, 9.81f, 0);
    for (size_t i = 0; i < pool.size(); ++i) {
        EXPECT_GT(pool.particles()[i].position.x, 1.5f);
        EXPECT_NEAR(pool.particles()[i].velocity.y, vy[i] - 0.5f * 9.81f, 1e-3f); // half a second of gravity
    }
    pool.Step(0.51f, 9.81f, 0);
    EXPECT_EQ(pool.size(), 0u);

    // Drag slows a particle without gravity; the cap drops the oldest.
    ParticlePool slow;
    b.count = 5;
    slow.Emit({}, b, 8);
    slow.Step(0.1f, 0, 2.f);
    EXPECT_NEAR(glm::length(slow.particles()[0].velocity), 4.f * 0.8f, 1e-3f);
    b.count = 6;
    slow.Emit({}, b, 8);
    EXPECT_EQ(slow.size(), 8u);
    EXPECT_FLOAT_EQ(slow.particles().back().age, 0.f);
    EXPECT_GT(slow.particles().front().age, 0.f); // two of the first five are left
}

// A full spread sprays every way; drawing makes one batch of camera-facing quads whose colour
// runs to the end colour.
TEST(ParticlePool, FullSpreadCoversTheSphereAndDrawsOneBatch) {
    ParticleBurst b;
    b.count = 400;
    b.spread = 1;
    b.color = Color(1, 0, 0, 1);
    b.endColor = Color(0, 0, 1, 0);
    ParticlePool pool;
    pool.Emit({}, b, 1000);
    int down = 0;
    for (const auto& p : pool.particles())
        down += p.velocity.y < 0;
    EXPECT_GT(down, 120);
    EXPECT_LT(down, 280);

    CameraView view;
    view.position = {0, 0, -10};
    DrawWorld dw;
    pool.Step(0.3f, 0, 0); // halfway through the life of some
    const auto tex = ParticleSystem::SoftDot();
    pool.Draw(view, tex, Color::White(), false, dw);
    ASSERT_EQ(dw.batches().size(), 1u);
    const WorldBatch& batch = dw.batches()[0];
    EXPECT_EQ(batch.texture, tex);
    EXPECT_EQ(batch.vertices.size(), pool.size() * 6);
    // The first quad faces the camera (all its corners at the same depth) and is part faded.
    for (int k = 1; k < 6; ++k)
        EXPECT_NEAR(batch.vertices[k].pos.z, batch.vertices[0].pos.z, 1e-4f);
    EXPECT_LT(batch.vertices[0].color.a, 1.f);
    EXPECT_GT(batch.vertices[0].color.b, 0.f);
    dw.Clear();
    EXPECT_TRUE(dw.batches()[0].vertices.empty()); // kept for the next frame...
    dw.Clear();
    EXPECT_TRUE(dw.batches().empty()); // ...and dropped after a frame without use
}

namespace {
class ParticleComponent : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderComponents();
        Application::SetScreenSize(320, 240);
        Object* cam = Object::Create("Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
    }
    void TearDown() override { FrameRenderer::SetActive(nullptr); }
    World world;
};
} // namespace

// A prefab sets the emitter and its burst through its fields; unknown fields are errors.
TEST_F(ParticleComponent, SettingsLoadFromJson) {
    auto* ps = Object::Create("Sparks")->AddComponent<ParticleSystem>();
    LoadContext ctx;
    ReadFields(*ps, Json::parse(R"({"gravity": 2, "additive": true, "maxParticles": 40,
        "burst": {"count": 7, "spread": 1, "color": [1, 0.5, 0, 1], "lifetime": 0.25}})"),
               ctx);
    EXPECT_FLOAT_EQ(ps->gravity, 2.f);
    EXPECT_TRUE(ps->additive);
    EXPECT_EQ(ps->maxParticles, 40);
    EXPECT_EQ(ps->burst.count, 7);
    EXPECT_FLOAT_EQ(ps->burst.lifetime, 0.25f);
    EXPECT_EQ(ps->burst.color, Color(1, 0.5f, 0, 1));
    EXPECT_THROW(ReadFields(*ps, Json::parse(R"({"burst": {"cuont": 3}})"), ctx), LoadError);
}

// Headless (no renderer, or the null one): emitting keeps nothing, and the game's random draws
// are untouched either way.
TEST_F(ParticleComponent, HeadlessEmitsNothingAndLeavesTheGameRandomAlone) {
    FrameRenderer nullRenderer(CreateNullBackend());
    auto* ps = Object::Create("Dust")->AddComponent<ParticleSystem>();
    Random::InitState(7);
    const uint32_t expected = Random::NextU32();
    for (FrameRenderer* r : {static_cast<FrameRenderer*>(nullptr), &nullRenderer}) {
        FrameRenderer::SetActive(r);
        Random::InitState(7);
        ps->Emit(50);
        ParticleSystem::Burst({0, 0, 0}, ps->burst);
        world.Frame(0.02f);
        EXPECT_EQ(ps->particleCount(), 0u);
        EXPECT_TRUE(DrawWorld::Frame().batches().empty());
        EXPECT_EQ(Random::NextU32(), expected);
    }
}

#include "engine/render/RenderList.h"
#include "engine/core/World.h"
#include "engine/render/FrameRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {
Mat4 At(Vec3 p) {
    return glm::translate(Mat4(1.f), p);
}

struct Items {
    MaterialPtr solid = Material::Create(Shading::Lit, Color::Red());
    MaterialPtr glass = Material::Create(Shading::Transparent, Color(1, 1, 1, 0.5f));
    RenderList list;
    void Add(const Material* m, Vec3 p) {
        DrawItem it;
        it.mesh = Mesh::SharedBox().get();
        it.material = m;
        it.world = At(p);
        list.Add(it);
    }
};

FrameSetup LookingAlongZ() {
    FrameSetup f;
    f.camera.position = {0, 1, -10};
    f.camera.pixelWidth = 640;
    f.camera.pixelHeight = 480;
    return f;
}
} // namespace

TEST(RenderList, CullsWhatTheCameraCannotSeeAndSortsTransparentFarToNear) {
    Items s;
    s.Add(s.solid.get(), {0, 0, 0});   // 0 ahead
    s.Add(s.solid.get(), {0, 0, -30}); // 1 behind the camera
    s.Add(s.solid.get(), {500, 0, 5}); // 2 far off to the side
    s.Add(s.glass.get(), {0, 0, 2});   // 3 near glass
    s.Add(s.glass.get(), {0, 0, 20});  // 4 far glass
    s.Add(s.glass.get(), {0, 0, 8});   // 5 middle glass
    PreparedView v;
    s.list.Prepare(LookingAlongZ(), v);
    EXPECT_EQ(v.opaque, (std::vector<uint32_t>{0}));
    EXPECT_EQ(v.transparent, (std::vector<uint32_t>{4, 5, 3}));
    EXPECT_EQ(v.culled, 2u);
}

// A caster off screen still throws its shadow into view, so shadow casters are chosen around
// the viewed area, not by the view frustum; unlit and transparent items cast none.
TEST(RenderList, ShadowCastersAreTheSolidsWhoseShadowsCanFallInView) {
    Items s;
    s.Add(s.solid.get(), {0, 0, 0});   // 0 in view
    s.Add(s.solid.get(), {0, 0, -11}); // 1 just behind the camera: its shadow stays behind it
    s.Add(s.glass.get(), {0, 0, 3});   // 2 transparent
    s.Add(s.solid.get(), {0, 0, 900}); // 3 beyond the shadow range
    DrawItem noShadow;
    noShadow.mesh = Mesh::SharedBox().get();
    noShadow.material = s.solid.get();
    noShadow.castShadows = false;
    s.list.Add(noShadow);              // 4
    s.Add(s.solid.get(), {-16, 0, 4}); // 5 off to the left: the light throws its shadow further left
    s.Add(s.solid.get(), {16, 6, 0});  // 6 off to the right, above: its shadow falls into view
    DrawItem shadowOnly = noShadow;
    shadowOnly.castShadows = true;
    shadowOnly.shadowOnly = true;
    shadowOnly.world = At({1, 0, 0});
    s.list.Add(shadowOnly); // 7 casts, never drawn
    PreparedView v;
    FrameSetup f = LookingAlongZ();
    f.light.direction = {-0.6f, -0.8f, 0};
    s.list.Prepare(f, v);
    EXPECT_EQ(v.casters, (std::vector<uint32_t>{0, 6, 7}));
    EXPECT_EQ(std::count(v.opaque.begin(), v.opaque.end(), 7u), 0);
    EXPECT_TRUE(v.hasShadows);
    f.light.shadows = false;
    s.list.Prepare(f, v);
    EXPECT_TRUE(v.casters.empty());
    EXPECT_FALSE(v.hasShadows);
}

TEST(RenderList, SkipsItemsWithoutGeometry) {
    RenderList list;
    list.Add(DrawItem{});
    auto empty = std::make_shared<Mesh>();
    DrawItem it;
    it.mesh = empty.get();
    list.Add(it);
    EXPECT_EQ(list.size(), 0u);
}

// The null renderer runs the same culling and counting as a real one and clears the frame's
// batches, so headless runs do not pile up quads.
TEST(FrameRenderer, NullBackendCountsTheFrameAndClearsItsBatches) {
    World world; // a frame's batches belong to a World: a fresh one starts them empty
    FrameRenderer r(CreateNullBackend());
    Items s;
    s.Add(s.solid.get(), {0, 0, 0});
    s.Add(s.solid.get(), {0, 0, -30});
    std::vector<CameraPass> passes(1);
    passes[0].frame = LookingAlongZ();
    passes[0].list = &s.list;
    Draw2D::Frame().Quad(Rect(0, 0, 10, 10), Color::White());
    DrawWorld::Frame().Quad(Mat4(1.f), Rect(0, 0, 1, 1), nullptr);
    r.RenderFrame(320, 200, passes);
    const RenderStats& st = r.backend().stats;
    EXPECT_EQ(st.items, 2u);
    EXPECT_EQ(st.drawn, 1u);
    EXPECT_EQ(st.triangles, 12u);
    EXPECT_EQ(st.quads2D, 1u);
    EXPECT_EQ(st.worldQuads, 1u);
    EXPECT_EQ(passes[0].frame.camera.pixelWidth, 320);
    EXPECT_TRUE(Draw2D::Frame().Empty());
    EXPECT_TRUE(DrawWorld::Frame().quads().empty());
    std::string err;
    EXPECT_FALSE(r.SaveScreenshot("unused.png", &err));
    EXPECT_NE(err.find("null"), std::string::npos);
}

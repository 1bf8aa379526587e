// Rendering cost of a 10-fighter match at 1280x720: whole frames per second under the software
// GL (Mesa llvmpipe under Xvfb or SDL's offscreen driver), and the renderer's own CPU work per
// frame (gathering the scene, culling, sorting, 2D batching) over the null back end, where no
// GL time is counted. The match scene "Game_0" is used when it exists; otherwise a stand-in of
// the same make-up: a 20 m arena with water and rocks, ten fighters (the game's character
// templates, or primitive ones) and nine name tags.
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawWorld.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/Registration.h"
#include "game/fighters/CharacterTemplates.h"
#include "game/fighters/HumanoidRig.h"
#include "game/match/MatchRunner.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

using namespace engine;

namespace {

constexpr int W = 1280, H = 720;

Material* Mat(const std::string& name, Shading s, Color c) {
    if (Material* m = Assets::Find<Material>(name)) return m;
    auto m = std::make_unique<Material>(s, c);
    m->name = name;
    return Assets::Add(std::move(m));
}

MeshRenderer* Part(Object* parent, const char* mesh, Material* m, Vec3 pos, Vec3 scale) {
    Object* o = Object::Create(std::string(mesh) + " part", parent);
    o->transform().SetLocalPosition(pos);
    o->transform().SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = Assets::Load<Mesh>(mesh);
    r->SetMaterial(m);
    return r;
}

// A name tag like the enemies': a texture with a flag and a name bar, drawn each frame.
class NameTag : public Component {
    ENGINE_COMPONENT(NameTag)
public:
    TexturePtr texture;
    void LateUpdate() override {
        const Mat4 world = glm::translate(Mat4(1.f), transform().position() + Vec3(0, 2.1f, 0)) *
                           glm::mat4_cast(math::Euler(40, 0, 0));
        DrawWorld::Frame().Quad(world, Rect(-0.6f, -0.15f, 1.2f, 0.3f), texture);
    }
};
const ComponentType& NameTag::StaticType() {
    static const ComponentType t = ComponentType::Make<NameTag>("BenchNameTag");
    return t;
}

Vec3 Spot(int i) {
    const float a = float(i) / 10.f * 6.2831f;
    return {std::cos(a) * 6.f, 0, std::sin(a) * 6.f};
}

// The game's own character templates when they are built, else a primitive stand-in.
bool GameFighter(int i, const TexturePtr& tag) {
    const auto& looks = CharacterLooks();
    if (looks.empty()) return false;
    Object* f = Prefabs::Instantiate(looks[size_t(i) % looks.size()].prefabName);
    if (!f) return false;
    f->transform().SetPosition(Spot(i));
    f->transform().SetRotation(math::Euler(0, float(i) * 36.f, 0));
    if (tag) f->AddComponent<NameTag>()->texture = tag;
    return true;
}

void Fighter(int i, bool crown, const TexturePtr& tag) {
    using namespace HumanoidRig;
    if (GameFighter(i, tag)) return;
    const Color shirts[] = {
        {0.9f, 0.2f, 0.2f}, {0.2f, 0.5f, 0.9f}, {0.95f, 0.8f, 0.2f}, {0.3f, 0.8f, 0.4f}, {0.7f, 0.3f, 0.8f}};
    Material* skin = Mat("Skin", Shading::Lit, {0.95f, 0.75f, 0.6f});
    Material* shirt = Mat("Shirt" + std::to_string(i % 5), Shading::Lit, shirts[i % 5]);
    Material* pants = Mat("Pants", Shading::Lit, {0.2f, 0.25f, 0.4f});
    Object* top = Object::Create("Character");
    top->transform().SetPosition(Spot(i));
    top->transform().SetRotation(math::Euler(0, float(i) * 36.f, 0));
    Object* bones[BoneCount];
    for (int b = 0; b < BoneCount; ++b) {
        bones[b] =
            Object::Create(std::string(kBones[b].name), kBones[b].parent < 0 ? top : bones[kBones[b].parent]);
        bones[b]->transform().SetLocalPosition(kStandPositions[b]);
    }
    Part(bones[Hips], "Cube", pants, {0, 0, 0}, {0.34f, 0.2f, 0.2f});
    Part(bones[Spine], "Cube", shirt, {0, 0.22f, 0}, {0.42f, 0.45f, 0.24f});
    Part(bones[Head], "Sphere", skin, {0, 0.16f, 0}, {0.32f, 0.32f, 0.32f});
    for (Bone b : {UpperArmL, UpperArmR})
        Part(bones[b], "Capsule", shirt, {0, -0.15f, 0}, {0.11f, 0.16f, 0.11f});
    for (Bone b : {LowerArmL, LowerArmR})
        Part(bones[b], "Capsule", skin, {0, -0.15f, 0}, {0.1f, 0.15f, 0.1f});
    for (Bone b : {UpperLegL, UpperLegR, LowerLegL, LowerLegR})
        Part(bones[b], "Capsule", pants, {0, -0.22f, 0}, {0.14f, 0.23f, 0.14f});
    if (crown)
        Part(bones[Head], "Cylinder", Mat("Gold", Shading::Lit, {1, 0.8f, 0.1f}), {0, 0.38f, 0},
             {0.22f, 0.06f, 0.22f});
    if (tag) top->AddComponent<NameTag>()->texture = tag;
}

void BuildStandInMatch() {
    Object* cam = Object::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 11, -13});
    cam->transform().SetRotation(math::Euler(40, 0, 0));
    cam->AddComponent<Camera>()->fieldOfView = 50;
    Object* sun = Object::Create("Sun");
    sun->transform().SetRotation(math::Euler(55, -35, 0));
    sun->AddComponent<Light>();
    Object* arena = Object::Create("Arena");
    Part(arena, "Cube", Mat("Ground", Shading::Lit, {0.45f, 0.7f, 0.35f}), {0, -0.5f, 0}, {20, 1, 20});
    Part(arena, "Plane", Mat("Water", Shading::Water, {0.15f, 0.45f, 0.75f, 0.9f}), {0, -0.6f, 0}, {8, 1, 8})
        ->castShadows = false;
    for (int r = 0; r < 6; ++r) {
        const float a = float(r) * 1.05f;
        Part(arena, "Sphere", Mat("Rock", Shading::Lit, {0.5f, 0.48f, 0.45f}),
             {std::cos(a) * 9.f, 0.3f, std::sin(a) * 9.f}, {1.2f, 0.9f, 1.1f});
    }
    std::vector<uint8_t> px(64 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &px[(size_t(y) * 64 + size_t(x)) * 4];
            const bool flag = x < 16;
            p[0] = flag ? (y < 8 ? 220 : 30) : 20;
            p[1] = flag ? 30 : 20;
            p[2] = flag ? (y < 8 ? 30 : 200) : 20;
            p[3] = flag ? 255 : 160;
        }
    const TexturePtr tag = Texture::Create(64, 16, px);
    for (int i = 0; i < 10; ++i)
        Fighter(i, i == 3, i == 0 ? nullptr : tag);
}

const char* LoadMatch() {
    // The shop pays into and reads the saved records: keep those files out of the way.
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "brawl-render-bench-data";
    std::filesystem::create_directories(dataDir);
    Application::SetPersistentDataPath(dataDir.string() + "/");
    RegisterAllComponents();
    RegisterRenderComponents();
    RegisterCharacterTemplates();
    RenderSystem::Get();
    // Past the shop and matchmaking, so that the frames drawn are the match's.
    if (SceneManager::Exists("Game_0") && SceneManager::LoadSceneNow("Game_0") && MatchRunner::EnterMatch())
        return "Game_0";
    BuildStandInMatch();
    return CharacterLooks().empty() ? "stand-in arena, primitive fighters"
                                    : "stand-in arena, game characters";
}

void BM_MatchFrameSoftwareGl(benchmark::State& state) {
    std::string err;
    auto backend = CreateGlOffscreenBackend(W, H, &err);
    if (!backend) {
        state.SkipWithError(("no OpenGL context: " + err).c_str());
        return;
    }
    FrameRenderer renderer(std::move(backend));
    FrameRenderer::SetActive(&renderer);
    Application::SetScreenSize(W, H);
    {
        World world;
        const char* scene = LoadMatch();
        world.RunFrames(5, 1.f / 30); // first uploads
        for (auto _ : state)
            world.Frame(1.f / 30);
        state.SetLabel(scene);
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["drawCalls"] = double(renderer.backend().stats.drawCalls);
        if (const char* png = std::getenv("BRAWL_RENDER_BENCH_PNG")) {
            renderer.RequestScreenshot(png);
            world.Frame(1.f / 30);
        }
    }
    FrameRenderer::SetActive(nullptr);
}
BENCHMARK(BM_MatchFrameSoftwareGl)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RendererCpuPerFrameNullBackend(benchmark::State& state) {
    FrameRenderer renderer(CreateNullBackend());
    FrameRenderer::SetActive(&renderer);
    Application::SetScreenSize(W, H);
    {
        World world;
        const char* scene = LoadMatch();
        world.RunFrames(2, 1.f / 30);
        RenderSystem& rs = RenderSystem::Get();
        for (auto _ : state) {
            rs.Collect();
            // The frame's labels as the scene's LateUpdate would issue them.
            for (auto* tag : world.FindObjectsOfType<NameTag>())
                tag->LateUpdate();
            rs.Draw();
        }
        state.SetLabel(scene);
        state.counters["items"] = double(renderer.backend().stats.items);
        state.counters["triangles"] = double(renderer.backend().stats.triangles);
    }
    FrameRenderer::SetActive(nullptr);
}
BENCHMARK(BM_RendererCpuPerFrameNullBackend)->Unit(benchmark::kMicrosecond);

// The GL floor of one frame: the same visible triangles merged into as few meshes as the
// shading allows (world-space vertices with the material colour per vertex, one mesh per
// shading, texture and face mode), the same shadow casters merged into one shadow-only mesh,
// the transparent items as they are. Built once from a captured frame; static, so it needs
// no per-frame uploads.
struct GlFloor {
    RenderList list;
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<std::unique_ptr<Material>> materials;
    size_t triangles = 0;

    static void Append(Mesh& out, const Mesh& in, const Mat4& world, const Color& c, const Material& m,
                       bool withColor) {
        const uint32_t base = uint32_t(out.vertices.size());
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(world)));
        for (size_t i = 0; i < in.vertices.size(); ++i) {
            out.vertices.push_back(Vec3(world * Vec4(in.vertices[i], 1)));
            out.normals.push_back(i < in.normals.size() ? glm::normalize(nm * in.normals[i]) : Vec3(0, 1, 0));
            const Vec2 uv = i < in.uv.size() ? in.uv[i] : Vec2(0);
            out.uv.push_back(uv * m.mainTextureScale + m.mainTextureOffset);
            if (withColor) out.colors.push_back(c);
        }
        for (uint32_t idx : in.indices)
            out.indices.push_back(base + idx);
    }

    void Build(const CameraPass& pass) {
        PreparedView view;
        pass.list->Prepare(pass.frame, view);
        const auto& items = pass.list->items();
        struct Key {
            Shading shading;
            const Texture* texture;
            bool twoSided, receive;
            bool operator<(const Key& o) const {
                return std::tie(shading, texture, twoSided, receive) <
                       std::tie(o.shading, o.texture, o.twoSided, o.receive);
            }
        };
        std::map<Key, std::pair<Mesh*, Material*>> groups;
        std::vector<DrawItem> merged;
        for (uint32_t i : view.opaque) {
            const DrawItem& it = items[i];
            const Material& m = it.material ? *it.material : *Material::Default();
            if (!m.fillParameter.empty()) { // cut surfaces keep their own item
                DrawItem copy = it;
                copy.castShadows = false;
                list.Add(copy);
                triangles += it.mesh->TriangleCount();
                continue;
            }
            auto& g = groups[{m.shading, m.mainTexture.get(), it.twoSided, it.receiveShadows}];
            if (!g.first) {
                g.first = meshes.emplace_back(std::make_unique<Mesh>()).get();
                auto mat = std::make_unique<Material>(m.shading, Color::White());
                mat->mainTexture = m.mainTexture;
                g.second = materials.emplace_back(std::move(mat)).get();
                DrawItem d;
                d.mesh = g.first;
                d.material = g.second;
                d.castShadows = false;
                d.receiveShadows = it.receiveShadows;
                d.twoSided = it.twoSided;
                merged.push_back(d); // added once its mesh is filled
            }
            Append(*g.first, *it.mesh, it.world, m.color, m, true);
            triangles += it.mesh->TriangleCount();
        }
        for (uint32_t i : view.transparent) {
            DrawItem copy = items[i];
            copy.castShadows = false;
            list.Add(copy);
            triangles += items[i].mesh->TriangleCount();
        }
        Mesh* casters = meshes.emplace_back(std::make_unique<Mesh>()).get();
        for (uint32_t i : view.casters)
            Append(*casters, *items[i].mesh, items[i].world, Color::White(), *Material::Default(), false);
        for (auto& m : meshes)
            m->MarkChanged();
        for (const DrawItem& d : merged)
            list.Add(d);
        if (!casters->indices.empty()) {
            DrawItem d;
            d.mesh = casters;
            d.material = Material::Default().get();
            d.shadowOnly = true;
            list.Add(d);
        }
    }
};

// A frame of the match on the software GL against its floor, alternating in one run: GL frame
// time (RenderFrame: culling, the GL calls and the wait for the GL to finish) and draw calls.
// Pin to one core: taskset -c N with LIBGL_ALWAYS_SOFTWARE=1.
void BM_GlFrameVsFloor(benchmark::State& state) {
    std::string err;
    auto backend = CreateGlOffscreenBackend(W, H, &err);
    if (!backend) {
        state.SkipWithError(("no OpenGL context: " + err).c_str());
        return;
    }
    FrameRenderer renderer(std::move(backend));
    FrameRenderer::SetActive(&renderer);
    Application::SetScreenSize(W, H);
    {
        World world;
        const char* scene = LoadMatch();
        world.RunFrames(30, 1.f / 30);
        RenderSystem& rs = RenderSystem::Get();
        std::vector<CameraPass> captured;
        rs.passFilter = [&](std::vector<CameraPass>& passes) { captured = passes; };
        world.Frame(1.f / 30);
        const size_t realTriangles = renderer.backend().stats.triangles;
        // One floor per camera pass (the match has one camera; an overlay camera gets its own).
        std::vector<std::unique_ptr<GlFloor>> floors;
        for (const CameraPass& p : captured) {
            floors.push_back(std::make_unique<GlFloor>());
            if (p.list) floors.back()->Build(p);
        }
        auto toFloor = [&floors](std::vector<CameraPass>& passes) {
            for (size_t i = 0; i < passes.size() && i < floors.size(); ++i)
                passes[i].list = &floors[i]->list;
        };
        double glMs = 0, floorMs = 0;
        size_t draws = 0, floorDraws = 0, floorTriangles = 0, frames = 0, items = 0, casters = 0;
        for (auto _ : state) {
            rs.passFilter = nullptr;
            world.Frame(1.f / 30);
            glMs += renderer.lastCpuMilliseconds;
            draws = renderer.backend().stats.drawCalls;
            items = renderer.backend().stats.items;
            casters = renderer.backend().stats.shadowCasters;
            rs.passFilter = toFloor;
            world.Frame(1.f / 30);
            floorMs += renderer.lastCpuMilliseconds;
            floorDraws = renderer.backend().stats.drawCalls;
            floorTriangles = renderer.backend().stats.triangles;
            ++frames;
        }
        rs.passFilter = nullptr;
        const double n = double(std::max<size_t>(frames, 1));
        state.SetLabel(scene);
        state.counters["cameras"] = double(captured.size());
        state.counters["draws"] = double(draws);
        state.counters["floor_draws"] = double(floorDraws);
        state.counters["items"] = double(items);
        state.counters["casters"] = double(casters);
        state.counters["gl_ms"] = glMs / n;
        state.counters["floor_ms"] = floorMs / n;
        state.counters["ratio"] = floorMs > 0 ? glMs / floorMs : 0;
        std::printf("items=%zu casters=%zu draws=%zu floor_draws=%zu triangles=%zu floor_triangles=%zu "
                    "gl_ms=%.2f floor_ms=%.2f "
                    "ratio=%.2f\n",
                    items, casters, draws, floorDraws, realTriangles, floorTriangles, glMs / n, floorMs / n,
                    floorMs > 0 ? glMs / floorMs : 0.0);
    }
    FrameRenderer::SetActive(nullptr);
}
BENCHMARK(BM_GlFrameVsFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

} // namespace

/*
 * Runs rendering in two steps hooked into the World's frame: Collect fills one shared list and
 * builds a pass for each enabled camera, and Draw hands the passes to the active FrameRenderer.
 * The flag collected_ links the two, so each Collect is drawn at most once. The passes point at
 * list_, which must stay unchanged until they are drawn. Registration at the end ties component
 * types and asset names to their loaders.
 */
#include "engine/render/RenderSystem.h"

#include "engine/render/Sky.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

#include <chrono>

namespace engine {

RenderSystem& RenderSystem::Get() {
    World& w = World::current();
    RenderSystem& rs = w.module<RenderSystem>();
    // hooked_ keeps later calls from adding the hooks again, which would collect and draw several
    // times a frame. The hooks hold a raw pointer, so the module must stay at its address for as
    // long as they can run.
    if (!rs.hooked_) {
        rs.hooked_ = true;
        RenderSystem* p = &rs;
        w.AddHook(HookPhase::Render, 0, [p] { p->Collect(); });
        w.AddHook(HookPhase::FrameEnd, -1000, [p] { p->Draw(); });
    }
    return rs;
}

void RenderSystem::Collect() {
    // Reset before the early return, so Draw never shows passes left from an earlier frame.
    collected_ = false;
    if (!FrameRenderer::Active()) return;
    const auto t0 = std::chrono::steady_clock::now();
    list_.Clear();
    passes_.clear();

    Camera* mainCam = Camera::main();
    CameraView mainView;
    if (mainCam) mainView = mainCam->View();
    // A renderer may enable or disable others while collecting (rare); walk a copy, kept between
    // frames for its storage.
    std::vector<Renderer*>& renderers = collecting_;
    renderers.assign(renderers_.begin(), renderers_.end());
    for (Renderer* r : renderers)
        if (r->isActiveAndEnabled()) r->Collect(list_, mainCam ? &mainView : nullptr);
    ParticleSystem::CollectShared(mainCam ? &mainView : nullptr);

    // The first enabled light in the list is used; with none, the LightSetup defaults light the
    // scene, shadows included.
    LightSetup light;
    for (Light* l : lights_) {
        if (!l->isActiveAndEnabled()) continue;
        light.direction = l->transform().forward();
        light.color = l->color;
        light.intensity = l->intensity;
        light.shadows = l->shadows;
        light.shadowStrength = l->shadowStrength;
        light.skyAmbient = l->skyAmbient;
        light.groundAmbient = l->groundAmbient;
        break;
    }
    SkySetup sky;
    for (Sky* s : skies_)
        if (s->isActiveAndEnabled()) {
            sky = s->Setup();
            break;
        }
    const float now = float(World::current().time().realtime);
    // Passes keep the order in which the cameras were added; depth is only passed along here, not
    // sorted by.
    for (Camera* c : cameras_) {
        if (!c->isActiveAndEnabled()) continue;
        CameraPass p;
        p.frame.camera = c->View();
        p.frame.clearColor = c->backgroundColor;
        p.frame.clear = c->clear;
        p.frame.light = light;
        p.frame.sky = sky;
        p.frame.time = now;
        p.list = &list_;
        p.depth = c->depth;
        passes_.push_back(p);
    }
    collected_ = true;
    lastCollectMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void RenderSystem::Draw() {
    FrameRenderer* r = FrameRenderer::Active();
    // The 2D and world-quad batches are emptied even when nothing is drawn, or they would carry
    // over into the next frame.
    if (!collected_ || !r) {
        Draw2D::Frame().Clear();
        DrawWorld::Frame().Clear();
        return;
    }
    // Cleared before drawing, so a second Draw without a new Collect takes the branch above.
    collected_ = false;
    if (passFilter) passFilter(passes_);
    r->RenderFrame(Application::screenWidth(), Application::screenHeight(), passes_);
}

void RegisterRenderComponents() {
    RegisterComponent<Camera>();
    RegisterComponent<Light>();
    RegisterComponent<MeshRenderer>();
    RegisterComponent<SkinnedMeshRenderer>();
    RegisterComponent<SpriteRenderer>();
    RegisterComponent<TrailRenderer>();
    RegisterComponent<ParticleSystem>();
    RegisterComponent<Sky>();
    // The loaders log a failure and return null, leaving the caller to cope with the missing
    // asset. The name "stone" reads materials/stone.json under the assets directory.
    Assets::RegisterLoader<Material>([](const std::string& name) -> std::unique_ptr<Material> {
        std::string err;
        auto m = Material::Load(AssetsDir() + "/materials/" + name + ".json", &err);
        if (!m) Log::Error(err);
        return m;
    });
    Assets::RegisterLoader<Mesh>([](const std::string& name) -> std::unique_ptr<Mesh> {
        // Primitive names win, so a mesh file of the same name is not read.
        if (auto p = Mesh::Primitive(name)) return p;
        const std::string path = AssetsDir() + "/meshes/" + name + ".json";
        std::string text, err;
        if (!ReadTextFile(path, text, &err)) {
            Log::Error(path + ": no such mesh (" + err + ")");
            return nullptr;
        }
        auto m = Mesh::Parse(text, path, &err);
        if (!m) Log::Error(err);
        return m;
    });
    Assets::RegisterLoader<Sprite>([](const std::string& name) -> std::unique_ptr<Sprite> {
        std::string err;
        auto tex = Texture::Load(AssetsDir() + "/textures/" + name + ".png", &err);
        if (!tex) {
            Log::Error(err);
            return nullptr;
        }
        // The sprite spans the whole texture at the default 100 pixels per unit, so a 200x100
        // image measures 2x1 world units.
        return Sprite::FromTexture(std::move(tex));
    });
}

} // namespace engine

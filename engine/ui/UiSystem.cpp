#include "engine/ui/UiSystem.h"

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/DrawWorld.h"
#include "engine/render/FrameRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::ui {
namespace {

// Drawn after the scene and after other overlays that use lower orders.
void RegisterDrawPass() {
    static const int id = Draw2D::AddPass(
        [](Draw2D& draw, int w, int h) {
            (void)w;
            (void)h;
            if (UiSystem* ui = UiSystem::Find())
                ui->Draw(draw);
            else
                GUI::DrawLabels(draw);
        },
        100);
    (void)id;
}

} // namespace

UiSystem::UiSystem() {
    RegisterDrawPass();
    World::current().AddHook(HookPhase::PreUpdate, 100, [] {
        if (UiSystem* ui = UiSystem::Find()) ui->events().Process();
    });
    // Before the renderer collects the frame (world quads are drawn with the scene). With no
    // renderer (headless play) nobody would see them, and laying out every name tag is not free.
    World::current().AddHook(HookPhase::Render, -10, [] {
        if (!FrameRenderer::Active()) return;
        if (UiSystem* ui = UiSystem::Find()) ui->DrawWorldCanvases();
    });
}

UiSystem& UiSystem::Get() {
    return World::current().module<UiSystem>();
}
UiSystem* UiSystem::Find() {
    World* w = World::currentOrNull();
    return w ? w->findModule<UiSystem>() : nullptr;
}

void UiSystem::AddCanvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UiSystem::RemoveCanvas(Canvas* c) {
    std::erase(canvases_, c);
}

std::vector<Canvas*> UiSystem::Canvases() const {
    std::vector<Canvas*> out;
    SortedCanvases(out);
    return out;
}

void UiSystem::SortedCanvases(std::vector<Canvas*>& out) const {
    out.assign(canvases_.begin(), canvases_.end());
    // Stable, in place: an insertion sort (a few canvases) needs no buffer as std::stable_sort does.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j)
            std::swap(out[j], out[j - 1]);
}

void UiSystem::Draw(Draw2D& draw) {
    SortedCanvases(drawCanvases_);
    // By sorting order: the overlays, the immediate labels, then the overlays that go over those.
    for (const bool overLabels : {false, true}) {
        if (overLabels) GUI::DrawLabels(draw);
        for (Canvas* c : drawCanvases_)
            if (!c->worldSpace() && c->overImmediateLabels == overLabels) {
                c->Graphics(drawGraphics_);
                for (Graphic* g : drawGraphics_)
                    if (g->enabled()) g->Draw(draw);
            }
    }
}

namespace {
// How many screen pixels one unit of a world canvas covers as the main camera sees it, rounded
// to quarter octaves so that glyphs are rasterised at a few sizes only (each size is cached).
float RasterScale(const Mat4& world, const CameraView* view) {
    if (!view || view->pixelHeight <= 0) return 1.f;
    const float unit = glm::length(Vec3(world[1])); // world metres per canvas unit, upwards
    float pixelsPerMetre;
    if (view->orthographic) {
        pixelsPerMetre = float(view->pixelHeight) / (2.f * std::max(1e-3f, view->orthographicSize));
    } else {
        const float dist = glm::dot(Vec3(world[3]) - view->position, view->forward());
        if (dist <= view->nearClipPlane) return 1.f;
        pixelsPerMetre =
            float(view->pixelHeight) / (2.f * dist * std::tan(glm::radians(view->fieldOfView) * 0.5f));
    }
    const float s = std::clamp(unit * pixelsPerMetre, 1.f / 16.f, 8.f);
    return std::exp2(std::round(std::log2(s) * 4.f) / 4.f);
}
} // namespace

void UiSystem::DrawWorldCanvases() {
    DrawWorld& out = DrawWorld::Frame();
    Camera* cam = Camera::main();
    CameraView view;
    if (cam) {
        view = cam->View();
        view.pixelWidth = Application::screenWidth();
        view.pixelHeight = Application::screenHeight();
    }
    SortedCanvases(worldCanvases_);
    for (Canvas* c : worldCanvases_) {
        if (!c->worldSpace()) continue;
        const Mat4 canvasWorld = c->object().transform().localToWorldMatrix();
        // Lay the canvas out in screen pixels (crisp glyphs at the size they show), then scale
        // its quads back to canvas units.
        const float raster = RasterScale(canvasWorld, cam ? &view : nullptr);
        c->SetRasterScale(raster);
        const Mat4 world = glm::scale(canvasWorld, Vec3(1.f / raster, 1.f / raster, 1.f));
        out.BeginGroup(Vec3(canvasWorld[3]));
        int layer = 0;
        c->Graphics(worldGraphics_);
        for (Graphic* g : worldGraphics_) {
            if (!g->enabled()) continue;
            Draw2D& local = worldLocal_; // in canvas units
            local.Clear();
            g->Draw(local);
            // Later graphics sit a hair nearer the viewer (local -Z), so they sort over earlier ones.
            const float z = -0.01f * static_cast<float>(++layer);
            const auto& v = local.vertices();
            for (const Batch2D& b : local.batches()) {
                for (uint32_t q = b.firstVertex; q + 6 <= b.firstVertex + b.vertexCount; q += 6) {
                    const uint32_t corner[4] = {q, q + 1, q + 2, q + 5}; // two triangles 0-1-2, 0-2-3
                    Vec3 pos[4];
                    Vec2 uv[4];
                    Color col[4];
                    for (int k = 0; k < 4; ++k) {
                        const Vertex2D& vx = v[corner[k]];
                        pos[k] = Vec3(world * Vec4(vx.pos, z, 1));
                        uv[k] = vx.uv;
                        col[k] = vx.color;
                    }
                    out.Quad(pos, uv, col, b.texture);
                }
            }
        }
        out.EndGroup();
    }
}

} // namespace engine::ui

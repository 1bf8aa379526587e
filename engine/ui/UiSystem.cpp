#include "engine/ui/UiSystem.h"

#include "engine/core/Object.h"
#include "engine/render/Draw2D.h"
#include "engine/render/DrawWorld.h"
#include "engine/render/FrameRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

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
    std::vector<Canvas*> out = canvases_;
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void UiSystem::Draw(Draw2D& draw) {
    for (Canvas* c : Canvases())
        if (!c->worldSpace())
            for (Graphic* g : c->Graphics())
                if (g->enabled()) g->Draw(draw);
    GUI::DrawLabels(draw);
}

void UiSystem::DrawWorldCanvases() {
    DrawWorld& out = DrawWorld::Frame();
    for (Canvas* c : Canvases()) {
        if (!c->worldSpace()) continue;
        const Mat4 world = c->object().transform().localToWorldMatrix();
        out.BeginGroup(Vec3(world[3]));
        int layer = 0;
        for (Graphic* g : c->Graphics()) {
            if (!g->enabled()) continue;
            Draw2D local; // in canvas units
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

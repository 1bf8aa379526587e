#include "engine/ui/UiSystem.h"

#include "engine/core/Object.h"
#include "engine/render/Draw2D.h"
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
        for (Graphic* g : c->object().GetComponentsInChildren<Graphic>())
            if (g->enabled()) g->Draw(draw);
    GUI::DrawLabels(draw);
}

} // namespace engine::ui

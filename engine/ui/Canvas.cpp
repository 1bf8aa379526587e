#include "engine/ui/Canvas.h"

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

ENGINE_DEFINE_COMPONENT_NAMED(engine::ui::Canvas, "Canvas")

namespace engine::ui {
namespace {
// The screen size belongs to the World (every World starts at 1280 x 720).
struct CanvasScreen : WorldModule {
    Vec2 size{1280, 720};
};
Vec2& Screen() {
    if (World* w = World::currentOrNull()) return w->module<CanvasScreen>().size;
    static Vec2 size{1280, 720};
    return size;
}
} // namespace

void Canvas::SetScreenSize(Vec2 pixels) {
    Screen() = pixels;
}
Vec2 Canvas::ScreenSize() {
    return Screen();
}

float Canvas::ScaleFactor() const {
    if (worldSpace()) return rasterScale_;
    const Vec2 screen = Screen();
    if (!scaleKnown_ || screen != scaleScreen_ || referenceResolution != scaleReference_ ||
        matchWidthOrHeight != scaleMatch_) {
        scale_ = CanvasScale(screen, referenceResolution, matchWidthOrHeight);
        scaleScreen_ = screen;
        scaleReference_ = referenceResolution;
        scaleMatch_ = matchWidthOrHeight;
        scaleKnown_ = true;
    }
    return scale_;
}

Rect Canvas::RootRect() const {
    if (worldSpace()) {
        const RectTransform* rt = object().GetComponent<RectTransform>();
        const Vec2 size = rt ? rt->sizeDelta : Vec2(100, 100), pivot = rt ? rt->pivot : Vec2(0.5f, 0.5f);
        return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    }
    const float s = ScaleFactor();
    return {0, 0, Screen().x / s, Screen().y / s};
}

void Canvas::OnEnable() {
    UiSystem::Get().AddCanvas(this);
}
void Canvas::OnDisable() {
    if (auto* sys = UiSystem::Find()) sys->RemoveCanvas(this);
}

std::vector<Graphic*> Canvas::Graphics() const {
    std::vector<Graphic*> out;
    Graphics(out);
    return out;
}

void Canvas::Graphics(std::vector<Graphic*>& out) const {
    out.clear();
    object().AppendComponentsInChildren<Graphic>(out);
    std::erase_if(out, [this](Graphic* g) { return g->object().GetComponentInParent<Canvas>(true) != this; });
}

std::vector<Canvas*> Canvas::Active() {
    auto* sys = UiSystem::Find();
    return sys ? sys->Canvases() : std::vector<Canvas*>{};
}

} // namespace engine::ui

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

void Canvas::FitScreen(Vec2 screen) const {
    if (scaleKnown_ && screen == scaleScreen_ && referenceResolution == scaleReference_ &&
        matchWidthOrHeight == scaleMatch_)
        return;
    scale_ = CanvasScale(screen, referenceResolution, matchWidthOrHeight);
    rootSize_ = {screen.x / scale_, screen.y / scale_};
    scaleScreen_ = screen;
    scaleReference_ = referenceResolution;
    scaleMatch_ = matchWidthOrHeight;
    scaleKnown_ = true;
}

float Canvas::ScaleFactor() const {
    if (worldSpace()) return rasterScale_;
    FitScreen(Screen());
    return scale_;
}

Rect Canvas::RootRect() const {
    if (worldSpace()) {
        const RectTransform* rt = object().GetComponent<RectTransform>();
        const Vec2 size = rt ? rt->sizeDelta : Vec2(100, 100), pivot = rt ? rt->pivot : Vec2(0.5f, 0.5f);
        return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    }
    FitScreen(Screen());
    return {0, 0, rootSize_.x, rootSize_.y};
}

// A canvas coming or going changes which graphics the canvases around it hold.
Canvas::Canvas() {
    ++Graphic::changes_;
}
Canvas::~Canvas() {
    ++Graphic::changes_;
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

const std::vector<Canvas::Held>& Canvas::HitOrder() const {
    // Graphics are made and destroyed with a count (a graphic being destroyed is left out from the
    // start), objects change parent with a count and a log of who moved; a nested canvas only
    // stops cutting its subtree off once it is being destroyed.
    bool fresh = heldGraphicChanges_ == Graphic::changes();
    if (fresh && heldHierarchyChanges_ != Object::hierarchyChanges()) {
        fresh = !MovedSinceHeld();
        heldHierarchyChanges_ = Object::hierarchyChanges();
    }
    for (size_t i = 0; fresh && i < nested_.size(); ++i)
        fresh = !nested_[i]->destroyQueued();
    if (!fresh) {
        held_.clear();
        nested_.clear();
        CollectHeld(object());
        heldGraphicChanges_ = Graphic::changes();
        heldHierarchyChanges_ = Object::hierarchyChanges();
    }
    return held_;
}

// Whether the re-parentings since the list was made can have changed it: an object that now sits
// under the canvas moved, or one the list holds (it took its graphics along). A log that no longer
// reaches back, or an object gone since, counts as a change. Fighters re-parent their ragdolls as
// they fall and stand up, which leaves the HUD as it was.
bool Canvas::MovedSinceHeld() const {
    const uint64_t since = Object::hierarchyChanges() - heldHierarchyChanges_;
    const std::vector<Object::Reparenting>& log = Object::recentReparentings();
    if (since > log.size()) return true;
    for (size_t i = log.size() - since; i < log.size(); ++i) {
        const Object* moved = log[i].object.get();
        if (!moved || moved->IsChildOf(object())) return true;
        for (const Held& h : held_)
            if (h.object == moved) return true;
    }
    return false;
}

// Graphics in the reverse of Graphics' order (depth first, an object's own graphics before its
// children's), through inactive objects too. A graphic belongs to the first canvas on the nearest
// object that has one, so the walk stops at a nested canvas.
void Canvas::CollectHeld(const Object& o) const {
    if (&o != &object())
        if (const Canvas* nested = o.GetComponent<Canvas>()) {
            nested_.push_back(nested);
            return;
        }
    const size_t entry = held_.size();
    held_.push_back({&o, nullptr, 0});
    const auto& children = o.children();
    for (size_t i = children.size(); i-- > 0;)
        CollectHeld(*children[i]);
    const auto& components = o.components();
    for (size_t i = components.size(); i-- > 0;)
        if (Graphic* g = ComponentCast<Graphic>(components[i].get()); g && !g->destroyQueued())
            held_.push_back({&o, g, 0});
    if (held_.size() == entry + 1)
        held_.pop_back(); // no graphic here or below
    else
        held_[entry].end = static_cast<uint32_t>(held_.size());
}

std::vector<Canvas*> Canvas::Active() {
    auto* sys = UiSystem::Find();
    return sys ? sys->Canvases() : std::vector<Canvas*>{};
}

} // namespace engine::ui

#include "engine/ui/EventSystem.h"

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

EventSystem& EventSystem::Current() {
    return UiSystem::Get().events();
}

namespace {

using Level = EventSystem::PathLevel;

// What RectTransform::Place gives for `rt`, the element of path[k]'s object, worked out from the
// placements of the objects above it on the path, each at most once per canvas. The canvas's
// object is placed as the canvas; below it no object holds a canvas (the hit order leaves those
// out), so an element whose parent has none is placed in the canvas's rectangle.
const RectTransform::Placement& Placed(std::vector<Level>& path, size_t k, const Canvas& canvas,
                                       const RectTransform& rt) {
    Level& level = path[k];
    if (!level.placed) {
        if (k == 0)
            level.placement = RectTransform::RootPlacement(canvas);
        else if (const RectTransform* up = path[k - 1].object->GetComponent<RectTransform>())
            level.placement = rt.PlaceIn(Placed(path, k - 1, canvas, *up));
        else
            level.placement = rt.PlaceIn(RectTransform::RootPlacement(canvas));
        level.placed = true;
    }
    return level.placement;
}

// The topmost graphic of `canvas` that takes a hit at `p`: the last one hit in Canvas::Graphics
// order (depth first, an object's own graphics before its children's), found by going through
// the canvas's hit order and passing over the subtrees of inactive objects. `path` holds the
// objects from the canvas down to the current entry.
Graphic* TopmostIn(const Canvas& canvas, Vec2 p, std::vector<Level>& path) {
    const std::vector<Canvas::Held>& held = canvas.HitOrder();
    path.clear();
    for (size_t i = 0; i < held.size();) {
        while (!path.empty() && i >= path.back().end)
            path.pop_back();
        const Canvas::Held& h = held[i];
        if (!h.graphic) {
            if (h.object->activeInHierarchy()) {
                path.push_back({h.object, h.end, false, {}});
                ++i;
            } else {
                i = h.end;
            }
            continue;
        }
        ++i;
        Graphic* g = h.graphic;
        if (g->destroyQueued() || !g->raycastTarget || !g->enabled()) continue;
        // The graphic's own entries follow its children's subtrees: its object is the path's last.
        const RectTransform* rt = g->rectTransform();
        if (rt && Placed(path, path.size() - 1, canvas, *rt).Screen().Contains(p)) return g;
    }
    return nullptr;
}

} // namespace

Graphic* EventSystem::Raycast(Vec2 p) {
    UiSystem* ui = UiSystem::Find();
    if (!ui) return nullptr;
    // Overlay canvases from the top down (the reverse of UiSystem::Canvases: by sorting order, the
    // later enabled first among equals), picked in turn rather than sorted into a copy; pointers
    // reach overlay canvases only.
    // World canvases (a name tag on every fighter) are left out in one pass first.
    std::vector<Canvas*>& all = ui->events().overlays_;
    all.clear();
    for (Canvas* c : ui->EnabledCanvases())
        if (!c->worldSpace()) all.push_back(c);
    auto above = [&](size_t a, size_t b) { // a drawn over b
        return all[a]->sortingOrder != all[b]->sortingOrder ? all[a]->sortingOrder > all[b]->sortingOrder
                                                            : a > b;
    };
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t previous = kNone;
    for (;;) {
        size_t next = kNone;
        for (size_t i = 0; i < all.size(); ++i) {
            if (previous != kNone && !above(previous, i)) continue;
            if (next == kNone || above(i, next)) next = i;
        }
        if (next == kNone) return nullptr;
        const Canvas& c = *all[next];
        // A graphic belongs to the first canvas on the nearest object that has one.
        if (c.object().GetComponent<Canvas>() == &c)
            if (Graphic* g = TopmostIn(c, p, ui->events().path_)) return g;
        previous = next;
    }
}

namespace {

// The handler a hit on `g` reaches: the nearest active one on its object or above.
PointerHandler* HandlerOf(Graphic* g) {
    if (!g) return nullptr;
    for (Object* o = &g->object(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* h = ComponentCast<PointerHandler>(c.get());
                h && !c->destroyQueued() && h->isActiveAndEnabled())
                return h;
    return nullptr;
}

} // namespace

PointerHandler* EventSystem::HandlerAt(Vec2 p) {
    return HandlerOf(Raycast(p));
}

bool EventSystem::IsPointerOverUI(int id) const {
    auto it = pointers.find(id);
    return it != pointers.end() && it->second.overUI;
}

void EventSystem::Pointer(int id, Vec2 position, bool down, bool up) {
    PointerState& s = pointers[id];
    PointerEventData data;
    data.pointerId = id;
    data.position = position;
    data.delta = position - s.position;
    data.pressPosition = s.pressPosition;
    const bool moved = data.delta != Vec2(0, 0);
    s.position = position;
    Graphic* hit = Raycast(position); // one hit test serves both questions
    s.overUI = hit != nullptr;

    PointerHandler* over = HandlerOf(hit);
    if (s.hovered.get() != over) {
        if (PointerHandler* old = s.hovered.get()) old->OnPointerExit(data);
        s.hovered = over;
        if (over) over->OnPointerEnter(data);
    }
    if (down) {
        s.pressPosition = data.pressPosition = position;
        s.pressed = over;
        if (over) over->OnPointerDown(data);
    } else if (moved) {
        if (PointerHandler* p = s.pressed.get()) p->OnDrag(data);
    }
    if (up) {
        if (PointerHandler* p = s.pressed.get()) {
            p->OnPointerUp(data);
            // The handler may have been disabled by its own pointer-up listeners.
            if (p == over && s.pressed.get() == p && p->isActiveAndEnabled()) p->OnPointerClick(data);
        }
        s.pressed = nullptr;
    }
}

void EventSystem::Process() {
    Pointer(-1, Input::MousePosition(), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0));
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        Pointer(t.fingerId, t.position, t.phase == TouchPhase::Began, ended);
        if (ended) {
            // A lifted finger leaves whatever it was over.
            auto it = pointers.find(t.fingerId);
            if (PointerHandler* h = it->second.hovered.get()) {
                PointerEventData data;
                data.pointerId = t.fingerId;
                data.position = t.position;
                h->OnPointerExit(data);
            }
            pointers.erase(it);
        }
    }
}

} // namespace engine::ui

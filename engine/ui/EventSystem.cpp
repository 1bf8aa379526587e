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

Graphic* EventSystem::Raycast(Vec2 p) {
    UiSystem* ui = UiSystem::Find();
    if (!ui) return nullptr;
    auto canvases = ui->Canvases();
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        if ((*c)->worldSpace()) continue; // pointers reach overlay canvases only
        auto graphics = (*c)->Graphics();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            if (!(*g)->raycastTarget || !(*g)->enabled()) continue;
            const RectTransform* rt = (*g)->rectTransform();
            if (rt && rt->ScreenRect().Contains(p)) return *g;
        }
    }
    return nullptr;
}

PointerHandler* EventSystem::HandlerAt(Vec2 p) {
    Graphic* g = Raycast(p);
    if (!g) return nullptr;
    for (Object* o = &g->object(); o; o = o->parent())
        for (PointerHandler* h : o->GetComponents<PointerHandler>())
            if (h->isActiveAndEnabled()) return h;
    return nullptr;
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
    s.overUI = Raycast(position) != nullptr;

    PointerHandler* over = HandlerAt(position);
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

#pragma once
// A world with one screen-space canvas at scale 1 (1280 x 720) and helpers to build elements.
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "support/WorldFixture.h"

namespace ui_test {

class UiTest : public testing_support::WorldTest {
protected:
    engine::ui::Canvas* canvas = nullptr;

    void SetUp() override {
        engine::Input::Reset();
        engine::ui::Canvas::SetScreenSize({1280, 720});
        canvas = NewCanvas("Canvas", 0);
    }
    void TearDown() override { engine::Input::Reset(); }

    engine::ui::Canvas* NewCanvas(const char* name, int order) {
        auto* o = engine::Object::Create(name);
        auto* c = o->AddComponent<engine::ui::Canvas>();
        c->referenceResolution = {1280, 720};
        c->sortingOrder = order;
        return c;
    }

    /// An element at (x, y) with size (w, h) in its parent's units, anchored at the parent's lower left.
    template <class G, class... More>
    G* Element(engine::Object* parent, const char* name, engine::Rect r) {
        auto* o = engine::Object::Create(name, parent ? parent : &canvas->object());
        auto* rt = o->AddComponent<engine::ui::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        auto* g = o->AddComponent<G>();
        (o->AddComponent<More>(), ...);
        return g;
    }

    /// A pointer pressed and released at `p` within one frame's processing.
    void Click(engine::Vec2 p, int id = -1) {
        auto& es = engine::ui::EventSystem::Current();
        es.Pointer(id, p, true, false);
        es.Pointer(id, p, false, true);
    }
};

} // namespace ui_test

#include "engine/ui/RectTransform.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiGeometry.h"

ENGINE_DEFINE_COMPONENT_NAMED(engine::ui::RectTransform, "RectTransform")

namespace engine::ui {

void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 delta = v - offsetMin();
    sizeDelta -= delta;
    anchoredPosition += delta * (Vec2(1, 1) - pivot);
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 delta = v - offsetMax();
    sizeDelta += delta;
    anchoredPosition += delta * pivot;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    SetOffsetMin({left, bottom});
    SetOffsetMax({-right, -top});
}

Canvas* RectTransform::GetCanvas() const {
    return object().GetComponentInParent<Canvas>(true);
}

RectTransform::Placement RectTransform::Place() const {
    Placement p;
    const Object& self = object();
    if (Canvas* own = self.GetComponent<Canvas>()) { // the canvas's own rectangle is the screen
        p.local = own->RootRect();
        const float s = own->ScaleFactor();
        p.scale = {s, s};
        return p;
    }
    Placement parent;
    const RectTransform* parentRect = self.parent() ? self.parent()->GetComponent<RectTransform>() : nullptr;
    if (parentRect) {
        parent = parentRect->Place();
    } else if (Canvas* c = GetCanvas()) {
        parent.local = c->RootRect();
        const float s = c->ScaleFactor();
        parent.scale = {s, s};
    } else {
        return p; // not under a canvas: nothing to place against
    }
    // Lay out in the parent's units, then scale about our pivot by the object's local scale.
    p.local = AnchoredRect(parent.local, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
    const Vec2 ls(self.transform().localScale());
    const Vec2 pivotPoint = p.local.min() + p.local.size() * pivot;
    p.scale = parent.scale * ls;
    p.offset = parent.offset + parent.scale * pivotPoint * (Vec2(1, 1) - ls);
    return p;
}

Rect RectTransform::ScreenRect() const {
    return Place().Screen();
}

Vec2 RectTransform::PixelScale() const {
    return Place().scale;
}

} // namespace engine::ui

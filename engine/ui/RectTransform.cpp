/*
 * Turns anchors, pivot, size and local scale into a pixel rectangle. Place climbs the parents
 * recursively to the canvas, whose RootPlacement starts the chain, and PlaceIn then applies one
 * level at a time on the way back. No placement is cached, so each query walks the parents again.
 */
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
    // Moves the pivot so that the upper-right corner stays put. With pivot 0.5, size 100 and
    // position 0, a delta of 10 gives size 90 and position 5, and offsetMax is still 50.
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

RectTransform::Placement RectTransform::RootPlacement(const Canvas& canvas) {
    Placement p;
    p.local = canvas.RootRect();
    const float s = canvas.ScaleFactor();
    p.scale = {s, s};
    return p;
}

RectTransform::Placement RectTransform::Place() const {
    const Object& self = object();
    if (Canvas* own = self.GetComponent<Canvas>())
        return RootPlacement(*own); // the canvas's own rectangle is the screen
    const RectTransform* parentRect = self.parent() ? self.parent()->GetComponent<RectTransform>() : nullptr;
    if (parentRect) return PlaceIn(parentRect->Place());
    // A parent without a RectTransform ends the climb: the element is placed against the whole
    // canvas.
    if (Canvas* c = GetCanvas()) return PlaceIn(RootPlacement(*c));
    return {}; // not under a canvas: nothing to place against
}

RectTransform::Placement RectTransform::PlaceIn(const Placement& parent) const {
    // Lay out in the parent's units, then scale about our pivot by the object's local scale.
    Placement p;
    p.local = AnchoredRect(parent.local, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
    const Vec2 ls(object().transform().localScale());
    const Vec2 pivotPoint = p.local.min() + p.local.size() * pivot;
    p.scale = parent.scale * ls;
    // Keeps the pivot's pixel fixed under local scale: pivot at 50, parent scale 2 and local scale
    // 0.5 give scale 1 and offset 50, so it stays at pixel 100.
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

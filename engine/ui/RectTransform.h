#pragma once
// Position and size of a UI element relative to its parent's rectangle: anchors (fractions of the
// parent), a pivot (fraction of itself), the pivot's offset from its anchors and the size beyond
// them. The object's local scale (x, y) scales the element and its children about the pivot.
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/math/Math.h"
#include "engine/render/Rect.h"

namespace engine::ui {

class Canvas;

class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    template <class V>
    void Fields(V& v) {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("anchoredPosition", anchoredPosition);
        v("sizeDelta", sizeDelta);
    }

    /// Lower-left corner relative to the lower-left anchor, and upper-right relative to the upper-right.
    Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1, 1) - pivot); }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    /// Anchors on the parent's corners with the given insets (a common "stretch" set-up).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    /// The canvas this element belongs to (nearest in the parents), or null.
    Canvas* GetCanvas() const;
    /// The element's rectangle on the screen in pixels (origin lower left). Empty without a canvas.
    Rect ScreenRect() const;
    /// Canvas units to pixels for this element, including the scales of it and its parents.
    Vec2 PixelScale() const;

    struct Placement {
        Rect local;        ///< rectangle in its parent's (unscaled) canvas units
        Vec2 scale{1, 1};  ///< local units -> pixels
        Vec2 offset{0, 0}; ///< added after scaling
        Rect Screen() const {
            return {local.x * scale.x + offset.x, local.y * scale.y + offset.y, local.width * scale.x,
                    local.height * scale.y};
        }
    };
    Placement Place() const;
    /// Where this element goes inside a parent placed at `parent`: what Place does once it has its
    /// parent's placement, for walks down a hierarchy that place each element once.
    Placement PlaceIn(const Placement& parent) const;
    /// The placement of a canvas's own rectangle (what Place gives on the canvas's object).
    static Placement RootPlacement(const Canvas& canvas);
};

} // namespace engine::ui

#pragma once
// Base of everything a canvas draws (images, texts): a colour, whether it catches pointer hits,
// and a tint set by a button for its current look.
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/math/Math.h"
#include "engine/render/Rect.h"

#include <cstdint>

namespace engine {
class Draw2D;
}

namespace engine::ui {

class RectTransform;

class Graphic : public Component {
public:
    Graphic();
    ~Graphic() override;

    Color color = Color::White();
    bool raycastTarget = true;
    /// Multiplied into `color` when drawing; a button sets it from its state.
    Color tint = Color::White();

    Color DrawColor() const;
    RectTransform* rectTransform() const;
    /// Draws at `screen` (pixels) with `pixelScale` canvas units -> pixels; `colour` replaces DrawColor
    /// (used for outline copies).
    virtual void DrawAt(Draw2D& draw, const Rect& screen, Vec2 pixelScale, const Color& colour) = 0;
    /// Draws with its outline, if any, underneath.
    void Draw(Draw2D& draw);

    /// Graphics and canvases made or destroyed so far, in every World. With
    /// Object::hierarchyChanges it tells a canvas whether the graphics it holds may have changed.
    static uint64_t changes() { return changes_; }

private:
    friend class Canvas;
    inline static uint64_t changes_ = 0;
};

} // namespace engine::ui

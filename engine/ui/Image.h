#pragma once
// A sprite (or a plain colour when there is none) stretched over the element's rectangle, whole or
// filled to a fraction across or up.
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class Image : public Graphic {
    ENGINE_COMPONENT(Image)
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };

    Sprite* sprite = nullptr;         ///< an asset; null draws a plain colour
    Sprite* overrideSprite = nullptr; ///< shown instead of `sprite` while set (button looks)
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;     ///< 0 fills from the left/bottom, 1 from the right/top
    float fillAmount = 1.f; ///< 0..1
    bool preserveAspect = false;

    template <class V>
    void Fields(V& v) {
        v("sprite", sprite);
        v("color", color);
        v("raycastTarget", raycastTarget);
        v("type", type);
        v("fillMethod", fillMethod);
        v("fillOrigin", fillOrigin);
        v("fillAmount", fillAmount);
        v("preserveAspect", preserveAspect);
    }

    Sprite* activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
    void DrawAt(Draw2D& draw, const Rect& screen, Vec2 pixelScale, const Color& colour) override;
    /// The part of `screen` drawn and the matching texture coordinates (fill and aspect applied).
    void Geometry(const Rect& screen, Rect& drawn, Rect& uv) const;
};

} // namespace engine::ui

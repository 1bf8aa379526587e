/*
 * Places the rectangle once, then has the subclass draw it through DrawAt: with an enabled
 * outline, four diagonally shifted copies first, and the graphic itself last so that it lies on
 * top.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Graphic::Graphic() {
    ++changes_;
}
Graphic::~Graphic() {
    ++changes_;
}

Color Graphic::DrawColor() const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

RectTransform* Graphic::rectTransform() const {
    return object().GetComponent<RectTransform>();
}

void Graphic::Draw(Draw2D& draw) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const RectTransform::Placement place = rt->Place();
    const Rect screen = place.Screen();
    const Color c = DrawColor();
    if (const Outline* outline = object().GetComponent<Outline>(); outline && outline->enabled()) {
        Color oc = outline->effectColor;
        // The outline fades with the graphic: alpha 0.5 on both gives copies at 0.25.
        oc.a *= c.a;
        // The distance is in canvas units, so it is scaled to pixels like the rectangle.
        const Vec2 d = outline->effectDistance * place.scale;
        const Vec2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
        for (const Vec2& o : offsets)
            DrawAt(draw, Rect(screen.x + o.x, screen.y + o.y, screen.width, screen.height), place.scale, oc);
    }
    DrawAt(draw, screen, place.scale, c);
}

} // namespace engine::ui

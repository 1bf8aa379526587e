/*
 * Works out which part of the rectangle to cover and which part of the texture goes there, then
 * draws a textured or plain quad. Aspect fitting comes first, so a fill fraction applies to the
 * fitted rectangle and not to the whole element.
 */
#include "engine/ui/Image.h"

#include "engine/core/Reflection.h"
#include "engine/render/Draw2D.h"

#include <algorithm>

ENGINE_DEFINE_COMPONENT_NAMED(engine::ui::Image, "Image")

namespace engine::ui {

void Image::Geometry(const Rect& screen, Rect& drawn, Rect& uv) const {
    drawn = screen;
    const Sprite* s = activeSprite();
    uv = s ? s->uv : Rect(0, 0, 1, 1);
    if (preserveAspect && s) {
        const Vec2 px = s->PixelSize();
        if (px.x > 0 && px.y > 0 && screen.height > 0) {
            const float spriteAspect = px.x / px.y, rectAspect = screen.width / screen.height;
            // The wider shape keeps the full width and is centred vertically: a 2:1 sprite in a
            // 100 x 100 box becomes 100 x 50, moved up by 25.
            if (spriteAspect > rectAspect) {
                const float h = screen.width / spriteAspect;
                drawn = Rect(screen.x, screen.y + (screen.height - h) * 0.5f, screen.width, h);
            } else {
                const float w = screen.height * spriteAspect;
                drawn = Rect(screen.x + (screen.width - w) * 0.5f, screen.y, w, screen.height);
            }
        }
    }
    // Rectangle and texture coordinates are cut by the same fraction, so the picture is cropped,
    // not squashed. Filling 0.25 of a 200 wide image from the right draws 50 pixels, starting 150
    // in.
    if (type == Type::Filled) {
        const float f = std::clamp(fillAmount, 0.f, 1.f);
        if (fillMethod == FillMethod::Horizontal) {
            const float w = drawn.width * f, uw = uv.width * f;
            if (fillOrigin == 1) {
                drawn.x += drawn.width - w;
                uv.x += uv.width - uw;
            }
            drawn.width = w;
            uv.width = uw;
        } else {
            const float h = drawn.height * f, uh = uv.height * f;
            if (fillOrigin == 1) {
                drawn.y += drawn.height - h;
                uv.y += uv.height - uh;
            }
            drawn.height = h;
            uv.height = uh;
        }
    }
}

void Image::DrawAt(Draw2D& draw, const Rect& screen, Vec2, const Color& colour) {
    Rect drawn, uv;
    Geometry(screen, drawn, uv);
    if (drawn.Empty() || colour.a <= 0) return;
    const Sprite* s = activeSprite();
    if (s && s->texture)
        draw.Image(drawn, s->texture, uv, colour);
    else
        draw.Quad(drawn, colour);
}

} // namespace engine::ui

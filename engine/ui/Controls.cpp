/*
 * Builds each control as a small object tree under the given parent and returns its main component
 * for the caller to wire up. Both joystick images share one circle sprite, drawn in code on first
 * use and found by name afterwards.
 */
#include "engine/ui/Controls.h"

#include "engine/core/Asset.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

// With both anchors on one point, `size` is the element's full size and `position` the offset of
// its centre from that point.
RectTransform* AddRect(Object* o, Vec2 anchor, Vec2 position, Vec2 size) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

} // namespace

Sprite* CircleSprite() {
    if (Sprite* s = Assets::Find<Sprite>("UI/Circle")) return s;
    constexpr int n = 128;
    std::vector<std::uint8_t> px(n * n * 4, 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Distance from the pixel's centre to the disc's. Alpha falls from 1 to 0 over the
            // last pixel of the radius of 64: d = 63.5 gives 0.5, stored as 127, and the corners
            // clamp to 0.
            const float d = std::hypot(x + 0.5f - n / 2.f, y + 0.5f - n / 2.f);
            px[(y * n + x) * 4 + 3] = static_cast<std::uint8_t>(std::clamp(n / 2.f - d, 0.f, 1.f) * 255);
        }
    auto sprite = Sprite::FromTexture(Texture::Create(n, n, std::move(px)));
    // The name the lookup at the top searches for; without it every call would build another
    // texture.
    sprite->name = "UI/Circle";
    return Assets::Add(std::move(sprite));
}

Button* CreateButton(Object* parent, const std::string& name, const Rect& rect, const std::string& label,
                     const Color& color) {
    Object* o = Object::Create(name, parent);
    // The pivot is the centre, so a rect at (100, 50) sized 200 x 80 is placed at (200, 90).
    auto* rt = AddRect(o, {0, 0}, rect.center(), rect.size());
    (void)rt;
    o->AddComponent<Image>()->color = color;
    auto* button = o->AddComponent<Button>();
    Object* textObject = Object::Create(name + " Label", o);
    textObject->AddComponent<RectTransform>()->Stretch();
    auto* text = textObject->AddComponent<Text>();
    text->text = label;
    // Truncated to whole units: a height of 50 gives 22.
    text->fontSize = static_cast<int>(rect.height * 0.45f);
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color(0.1f, 0.1f, 0.1f);
    return button;
}

OnScreenJoystick* CreateJoystick(Object* parent, float diameter, Vec2 margin, bool right) {
    Object* pad = Object::Create("Joystick", parent);
    // On the right the anchor is the parent's right edge, so the x margin is negated to move the
    // pad inwards.
    AddRect(pad, {right ? 1.f : 0.f, 0}, {right ? -margin.x : margin.x, margin.y}, {diameter, diameter});
    auto* padImage = pad->AddComponent<Image>();
    padImage->sprite = CircleSprite();
    padImage->color = Color(1, 1, 1, 0.25f);
    auto* stick = pad->AddComponent<OnScreenJoystick>();
    stick->movementRange = diameter * 0.5f;

    Object* knob = Object::Create("Knob", pad);
    stick->handle = AddRect(knob, {0.5f, 0.5f}, {0, 0}, {diameter * 0.4f, diameter * 0.4f});
    auto* knobImage = knob->AddComponent<Image>();
    knobImage->sprite = CircleSprite();
    knobImage->color = Color(1, 1, 1, 0.6f);
    knobImage->raycastTarget = false; // the pad takes the touches
    return stick;
}

} // namespace engine::ui

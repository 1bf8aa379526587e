/*
 * Assembles interface objects from engine components. Button() builds on Panel() and adds a child
 * object with the text, which ButtonLabel() later finds again by searching the button's children.
 */
#include "game/shop/UiKit.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace uikit {

using namespace engine;

Object* Backdrop(Object* parent, const Color& color) {
    Object* o = Object::Create("Backdrop", parent);
    o->AddComponent<ui::RectTransform>()->Stretch();
    o->AddComponent<ui::Image>()->color = color;
    return o;
}

Object* Panel(Object* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, const Color& color) {
    Object* o = Object::Create(name, parent);
    Place(o, anchor, pos, size);
    o->AddComponent<ui::Image>()->color = color;
    return o;
}

ui::Button* Button(Object* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                   const std::string& label, const Color& color, const Color& labelColor, int fontSize) {
    Object* o = Panel(parent, name, anchor, pos, size, color);
    auto* b = o->AddComponent<ui::Button>();
    Object* t = Object::Create("Label", o);
    // The label fills the button, so centring the text in it centres it on the button.
    t->AddComponent<ui::RectTransform>()->Stretch();
    auto* text = t->AddComponent<ui::Text>();
    text->text = label;
    // Without a font size the text takes 45% of the button's height, cut to a whole number: a
    // height of 50 gives 22.
    text->fontSize = fontSize > 0 ? fontSize : int(size.y * 0.45f);
    text->color = labelColor;
    text->alignment = ui::TextAnchor::MiddleCenter;
    text->wrap = false;
    return b;
}

ui::Text* ButtonLabel(ui::Button* button) {
    // Accepts null, so callers can pass a button that was never assigned.
    return button ? button->GetComponentInChildren<ui::Text>(true) : nullptr;
}

} // namespace uikit

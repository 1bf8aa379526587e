/*
 * Builds UI objects from code, in canvas units. Canvas makes the object that the others can be
 * parented to, Place gives an object its rectangle, and Label creates a child, runs it through
 * Place and adds the Text.
 */
#include "engine/ui/UiBuild.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui::build {

Object* Canvas(const std::string& name, int order, Object* parent) {
    Object* o = Object::Create(name, parent);
    auto* c = o->AddComponent<ui::Canvas>();
    c->sortingOrder = order;
    c->referenceResolution = {1920, 1080};
    c->matchWidthOrHeight = 0.5f;
    o->AddComponent<RectTransform>()->Stretch();
    return o;
}

RectTransform* Place(Object* o, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto* rt = o->GetComponent<RectTransform>();
    if (!rt) rt = o->AddComponent<RectTransform>();
    // Equal anchors make a single point, so sizeDelta is the full size.
    rt->anchorMin = rt->anchorMax = anchor;
    // With anchor (1, 1), a pos of (-10, -10) puts the upper-right corner 10 units inside the
    // parent's.
    rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

Text* Label(Object* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
            const std::string& text, int fontSize, const Color& color, TextAnchor align) {
    Object* o = Object::Create(name, parent);
    Place(o, anchor, pos, size);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = align;
    return t;
}

} // namespace engine::ui::build

/*
 * Pointer events only flip two flags, pointerInside and pointerDown; state() derives the state
 * from them and `interactable`, and ApplyLook writes that state's tint and sprite to the target
 * graphic. A click, from the pointer or from a direct Press, reaches onClick only through the
 * IsInteractable check.
 */
#include "engine/ui/Button.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"

ENGINE_DEFINE_COMPONENT_NAMED(engine::ui::Button, "Button")

namespace engine::ui {

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled();
}

// The order of the tests is the priority. A pointer held down but dragged off gives Normal, and
// Pressed again when it comes back, since pointerDown stays set.
Button::State Button::state() const {
    if (!interactable) return State::Disabled;
    if (pointerDown && pointerInside) return State::Pressed;
    if (pointerInside) return State::Highlighted;
    return State::Normal;
}

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerEnter(const PointerEventData&) {
    pointerInside = true;
    ApplyLook();
}
void Button::OnPointerExit(const PointerEventData&) {
    pointerInside = false;
    ApplyLook();
}
void Button::OnPointerDown(const PointerEventData&) {
    pointerDown = true;
    ApplyLook();
}
void Button::OnPointerUp(const PointerEventData&) {
    pointerDown = false;
    ApplyLook();
}
void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

void Button::OnDisable() {
    // Otherwise a button enabled again could still look hovered or held from before.
    pointerDown = pointerInside = false;
    ApplyLook();
}

void Button::LateUpdate() {
    ApplyLook();
} // `interactable` is a plain field: follow it every frame

void Button::ApplyLook() {
    Graphic* g = targetGraphic.get();
    // Without a target, the object's own graphic is looked up and kept; until one exists, each
    // call tries again.
    if (!g) {
        g = object().GetComponent<Graphic>();
        if (!g) return;
        targetGraphic = g;
    }
    const State s = state();
    Color c = s == State::Disabled      ? colors.disabledColor
              : s == State::Pressed     ? colors.pressedColor
              : s == State::Highlighted ? colors.highlightedColor
                                        : colors.normalColor;
    const float m = colors.colorMultiplier;
    // The multiplier scales alpha too: a disabled alpha of 0.5 with a multiplier of 2 gives 1.
    g->tint = Color(c.r * m, c.g * m, c.b * m, c.a * m);
    if (auto* image = dynamic_cast<Image*>(g)) {
        // Written in every state, null included, so the last state's sprite does not linger.
        image->overrideSprite = s == State::Disabled      ? disabledSprite
                                : s == State::Pressed     ? pressedSprite
                                : s == State::Highlighted ? highlightedSprite
                                                          : nullptr;
    }
}

} // namespace engine::ui

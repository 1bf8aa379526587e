/*
 * Tracks whether the button is pressed and whether the pointer is over it, and raises its own
 * events beside the engine button's handling.
 */
#include "vesk/ui/Button.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"

namespace Vesk::UI {

ENGINE_DEFINE_COMPONENT_NAMED(Button, "Vesk.UI.Button")

void Button::OnPointerDown(const engine::ui::PointerEventData& e) {
    // The flag changes before the event, so handlers already see the new state.
    isPointerDown = true;
    onPointerDown.Invoke();
    engine::ui::Button::OnPointerDown(e);
}

void Button::OnPointerUp(const engine::ui::PointerEventData& e) {
    isPointerDown = false;
    onPointerUp.Invoke();
    engine::ui::Button::OnPointerUp(e);
}

void Button::OnPointerEnter(const engine::ui::PointerEventData& e) {
    engine::ui::Button::OnPointerEnter(e);
    isPointerEnter = true;
}

void Button::OnPointerExit(const engine::ui::PointerEventData& e) {
    engine::ui::Button::OnPointerExit(e);
    isPointerEnter = false;
}

void Button::Update() {
    // Leaving clears only isPointerEnter, so sliding off a held button pauses the event and
    // sliding back resumes it.
    if (isPointerDown && isPointerEnter) onPointerHover.Invoke();
}

} // namespace Vesk::UI

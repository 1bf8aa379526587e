/*
 * Folds keys and gamepad into one flag per Update, so several going down in the same frame press
 * the button once.
 */
#include "engine/ui/ButtonShortcut.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/input/KeyBindings.h"
#include "engine/ui/Button.h"
#include "engine/ui/GamepadState.h"

ENGINE_DEFINE_COMPONENT_NAMED(engine::ui::ButtonShortcut, "ButtonShortcut")

namespace engine::ui {

void ButtonShortcut::Update() {
    bool pressed = false;
    for (KeyCode k : keys)
        pressed |= Input::GetKeyDown(k);
    if (attackKey) pressed |= Input::GetKeyDown(KeyBindings::Current().attack);
    const bool padDown = GamepadState::Current().buttonA;
    if (gamepadA && padDown && !padWasDown) pressed = true;
    // Stored even while gamepadA is off, so turning it on with A already held presses nothing.
    padWasDown = padDown;
    if (!pressed) return;
    if (Button* b = object().GetComponent<Button>()) b->Press();
}

} // namespace engine::ui

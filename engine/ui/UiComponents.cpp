/*
 * Registers the concrete UI component types in a single call. PointerHandler is not among them: it
 * is a base class of empty event handlers and has no ENGINE_COMPONENT declaration of its own,
 * unlike OnScreenJoystick, which derives from it.
 */
#include "engine/ui/UiComponents.h"

#include "engine/core/ComponentType.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonShortcut.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

void RegisterUiComponents() {
    RegisterComponent<Canvas>();
    RegisterComponent<RectTransform>();
    RegisterComponent<Image>();
    RegisterComponent<Text>();
    RegisterComponent<Outline>();
    RegisterComponent<Button>();
    RegisterComponent<ButtonShortcut>();
    RegisterComponent<OnScreenJoystick>();
    RegisterComponent<GridLayout>();
}

} // namespace engine::ui

#include "game/control/InputManager.h"

#include "engine/core/Reflection.h"
#include "engine/input/Joystick.h"

ENGINE_DEFINE_COMPONENT(InputManager)

void InputManager::CreateDelegates() {
    if (!actionBtn) return;
    actionBtn->onClick.Add([] { onPlayerAction.Invoke(); });
}

void InputManager::Start() {
    CreateDelegates();
}

void InputManager::Update() {
    const float horizontal = engine::Joystick::GetHorizontal(defaultControlAxis);
    const float vertical = engine::Joystick::GetVertical(defaultControlAxis);
    dir = engine::Vec2(horizontal, vertical);
    if (onInputAxisChanged.HasSubscribers()) onInputAxisChanged.Invoke(dir);
}

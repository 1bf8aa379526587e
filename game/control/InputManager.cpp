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
    // Both axes from one query: each asks every provider of the stick.
    dir = engine::Joystick::Get(defaultControlAxis);
    if (onInputAxisChanged.HasSubscribers()) onInputAxisChanged.Invoke(dir);
}

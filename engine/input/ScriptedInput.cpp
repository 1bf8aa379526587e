/*
 * Turns method calls into input: keys, mouse and fingers become events posted to Input, while
 * joysticks are registered with Joystick and read through a shared value. The events leave no
 * state here; only the sticks do, and their handles are needed to unregister them.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/input/Input.h"

namespace engine {

using T = InputEvent::Type;

ScriptedInput::~ScriptedInput() {
    for (auto& [name, stick] : sticks)
        Joystick::Unregister(stick.handle);
}

void ScriptedInput::PressKey(KeyCode key) {
    Input::Post(InputEvent::Key(T::KeyDown, key));
}
void ScriptedInput::ReleaseKey(KeyCode key) {
    Input::Post(InputEvent::Key(T::KeyUp, key));
}
// Both events are posted back to back, the press first, so the order in the queue is down, then
// up.
void ScriptedInput::TapKey(KeyCode key) {
    PressKey(key);
    ReleaseKey(key);
}

void ScriptedInput::MoveMouse(Vec2 p) {
    Input::Post(InputEvent::Mouse(T::MouseMove, 0, p));
}
void ScriptedInput::PressMouse(int b, Vec2 p) {
    Input::Post(InputEvent::Mouse(T::MouseDown, b, p));
}
void ScriptedInput::ReleaseMouse(int b, Vec2 p) {
    Input::Post(InputEvent::Mouse(T::MouseUp, b, p));
}

void ScriptedInput::BeginTouch(int id, Vec2 p) {
    Input::Post(InputEvent::Finger(T::TouchBegan, id, p));
}
void ScriptedInput::MoveTouch(int id, Vec2 p) {
    Input::Post(InputEvent::Finger(T::TouchMoved, id, p));
}
void ScriptedInput::EndTouch(int id, Vec2 p) {
    Input::Post(InputEvent::Finger(T::TouchEnded, id, p));
}
void ScriptedInput::CancelTouch(int id) {
    Input::Post(InputEvent::Finger(T::TouchCanceled, id, Vec2(0.f)));
}

void ScriptedInput::SetJoystick(const std::string& name, Vec2 deflection) {
    Stick& s = sticks[name];
    // An empty pointer marks a stick that operator[] has just created, so each name is registered
    // once and later calls only change the value.
    if (!s.value) {
        s.value = std::make_shared<Vec2>(0.f);
        // The provider holds its own reference to the value, so it stays readable even if the
        // stick is erased while a query still runs the provider.
        s.handle = Joystick::Register(name, [v = s.value] { return *v; });
    }
    *s.value = deflection;
}

void ScriptedInput::RemoveJoystick(const std::string& name) {
    auto it = sticks.find(name);
    if (it == sticks.end()) return;
    Joystick::Unregister(it->second.handle);
    sticks.erase(it);
}

} // namespace engine

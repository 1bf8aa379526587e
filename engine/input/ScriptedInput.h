#pragma once
// An input source driven by code: the headless bot and tests use it to press keys, click, touch and
// deflect joysticks. What it posts shows in the next frame's input state; joystick deflections are
// read live. Its joysticks are unregistered when it is destroyed.
#include "engine/input/Joystick.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class ScriptedInput {
public:
    ScriptedInput() = default;
    ~ScriptedInput();
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    /// Pressed and released before the next frame: that frame sees it go down and up, not held.
    void TapKey(KeyCode key);

    void MoveMouse(Vec2 position);
    void PressMouse(int button, Vec2 position);
    void ReleaseMouse(int button, Vec2 position);

    void BeginTouch(int fingerId, Vec2 position);
    void MoveTouch(int fingerId, Vec2 position);
    void EndTouch(int fingerId, Vec2 position);
    void CancelTouch(int fingerId);

    /// Deflects this source's joystick `name` (registered on first use) until changed.
    void SetJoystick(const std::string& name, Vec2 deflection);
    /// Unregisters this source's joystick `name`; queries then fall back to others of that name, or 0.
    void RemoveJoystick(const std::string& name);

private:
    struct Stick {
        Joystick::Handle handle = 0;
        std::shared_ptr<Vec2> value;
    };
    std::map<std::string, Stick> sticks;
};

} // namespace engine

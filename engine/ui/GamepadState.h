#pragma once
// The first connected gamepad as the UI sees it: its left stick and its A button. The desktop
// input mapping writes it from controller events; bots and tests may set it directly.
#include "engine/math/Math.h"

namespace engine::ui {

struct GamepadState {
    Vec2 leftStick{0, 0}; ///< -1..1 on each axis, y up
    bool buttonA = false;
    bool connected = false;

    static GamepadState& Current() {
        static GamepadState state;
        return state;
    }
};

} // namespace engine::ui

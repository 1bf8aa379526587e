#pragma once
// The player's keys for moving and attacking (rebindable in the settings). The arrow keys always
// move as well; the on-screen joystick and the attack button's shortcut read these.
#include "engine/input/KeyCode.h"

namespace engine {

struct KeyBindings {
    KeyCode up = KeyCode::W;
    KeyCode down = KeyCode::S;
    KeyCode left = KeyCode::A;
    KeyCode right = KeyCode::D;
    KeyCode attack = KeyCode::Space;

    static KeyBindings& Current() {
        static KeyBindings bindings;
        return bindings;
    }
};

/// A key's name as players know it ("W", "Space", "Left Arrow"); "" for None.
const char* KeyName(KeyCode key);

} // namespace engine

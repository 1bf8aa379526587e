#pragma once
// What an input source reports between two frames. Events are queued and applied, in order, when
// the next frame's input state is made (Input::BeginFrame).
#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"

namespace engine {

struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMove,
        MouseWheel,
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCanceled,
    };
    Type type = Type::KeyDown;
    KeyCode key = KeyCode::None; ///< key events
    int button = 0;              ///< mouse buttons: 0 left, 1 right, 2 middle
    int fingerId = 0;            ///< touch events
    Vec2 position{0.f}; ///< screen pixels, origin bottom-left (unused by TouchCanceled); the wheel's delta
                        ///< for MouseWheel

    static InputEvent Key(Type t, KeyCode k) { return {t, k, 0, 0, {}}; }
    static InputEvent Mouse(Type t, int button, Vec2 position) {
        return {t, KeyCode::None, button, 0, position};
    }
    static InputEvent Finger(Type t, int fingerId, Vec2 position) {
        return {t, KeyCode::None, 0, fingerId, position};
    }
};

} // namespace engine

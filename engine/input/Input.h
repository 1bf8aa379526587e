#pragma once
// The input of the current frame, read statically: keys and mouse buttons held or pressed/released
// this frame, the pointer and the touches. Sources (the desktop window, a bot, a test) Post events;
// BeginFrame turns them into this frame's state. Used within a World, input hooks BeginFrame into
// the World's pre-update phase by itself (and starts from a clean state in each new World).
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Math.h"

namespace engine {

class Input {
public:
    static constexpr int MouseButtons = 5;

    static bool GetKey(KeyCode key);     ///< held
    static bool GetKeyDown(KeyCode key); ///< went down this frame
    static bool GetKeyUp(KeyCode key);   ///< went up this frame
    /// While captured (a full-screen ad is up), the key queries above and below answer as if no
    /// key were touched; the capturer reads keys through GetKeyDownCaptured.
    static void SetKeysCaptured(bool captured);
    static bool keysCaptured();
    static bool GetKeyDownCaptured(KeyCode key);
    static bool AnyKey();     ///< a key or mouse button is held
    static bool AnyKeyDown(); ///< a key or mouse button went down this frame

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 MousePosition(); ///< screen pixels, origin bottom-left
    static Vec2 MouseScrollDelta();

    static int TouchCount();
    /// The i-th touch of this frame, in the order the fingers came down; a Canceled touch with
    /// fingerId -1 when i is out of range.
    static Touch GetTouch(int i);

    /// Queues an event for the next frame.
    static void Post(const InputEvent& event);
    /// Makes this frame's state from the previous one and the queued events.
    static void BeginFrame();
    /// Forgets everything: held keys, touches, queued events (scene changes, lost focus, tests).
    static void Reset();
};

} // namespace engine

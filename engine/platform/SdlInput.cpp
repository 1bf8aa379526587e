/*
 * Turns SDL events into engine input along two paths: keys, mouse and touches are posted to the
 * Input queue as events, while controllers write straight into the shared GamepadState. Two tables
 * persist between events, one from SDL finger ids to small engine ids and one holding the open
 * controllers. Both are filled by device or finger arrivals and emptied by removals, and losing
 * the window focus also forgets the fingers. All controllers feed the same pad state, so the
 * latest event wins.
 */
#include "engine/platform/SdlInput.h"

#include "engine/input/Input.h"
#include "engine/ui/GamepadState.h"

#include <SDL.h>

#include <cmath>
#include <map>

namespace engine {
namespace {

KeyCode MapKey(SDL_Keycode sym) {
    // Letters, digits and function keys are mapped by offset, so the matching KeyCode values must
    // stay consecutive: SDLK_c becomes KeyCode::A + 2.
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    switch (sym) {
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_ESCAPE:
        return KeyCode::Escape;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_INSERT:
        return KeyCode::Insert;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_PAGEUP:
        return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
        return KeyCode::PageDown;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    default:
        return KeyCode::None;
    }
}

// SDL numbers the middle button 2 and the right one 3, while the engine has right as 1 and middle
// as 2, so these two are swapped. Further buttons just shift down by one: SDL's 4 becomes 3.
int MapMouseButton(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return b - 1;
    }
}

// SDL finger ids are large and arbitrary; the engine's are small, reused once a finger lifts.
std::map<SDL_FingerID, int>& Fingers() {
    static std::map<SDL_FingerID, int> fingers;
    return fingers;
}

// Returns the engine id of a finger, or -1 when it is unknown and create is false. A new finger
// takes the lowest number not in use: with 0, 1 and 2 down, lifting 1 makes the next touch 1
// again.
int FingerId(SDL_FingerID id, bool create) {
    auto& fingers = Fingers();
    if (auto it = fingers.find(id); it != fingers.end()) return it->second;
    if (!create) return -1;
    int free = 0;
    auto taken = [&](int n) {
        for (auto& [_, v] : fingers)
            if (v == n) return true;
        return false;
    };
    while (taken(free))
        ++free;
    fingers[id] = free;
    return free;
}

std::map<SDL_JoystickID, SDL_GameController*>& Controllers() {
    static std::map<SDL_JoystickID, SDL_GameController*> controllers;
    return controllers;
}

void OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) {
        // Keyed by instance id, because SDL's removal event names the device that way, whereas the
        // added event carries a device index that can shift as pads come and go.
        Controllers()[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
        ui::GamepadState::Current().connected = true;
    }
}

float StickAxis(Sint16 v) {
    // The negative side of the range is one step longer: -32768 / 32767 falls just below -1, hence
    // the lower clamp.
    return std::fmax(-1.f, static_cast<float>(v) / 32767.f);
}

} // namespace

void SdlInput::OpenControllers() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        OpenController(i);
}

void SdlInput::Shutdown() {
    for (auto& [_, c] : Controllers())
        SDL_GameControllerClose(c);
    // The handles are dangling once closed, so the table is emptied before anything can look one
    // up.
    Controllers().clear();
    ui::GamepadState::Current() = {};
}

bool SdlInput::Handle(const SDL_Event& e, int width, int height, float scale) {
    using T = InputEvent::Type;
    // Scales to pixels first and then flips y, as height is already in pixels: with height 800 and
    // scale 2, a window y of 100 becomes 600.
    auto screen = [&](int x, int y) {
        return Vec2(static_cast<float>(x) * scale,
                    static_cast<float>(height) - static_cast<float>(y) * scale);
    };
    auto& pad = ui::GamepadState::Current();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat is swallowed, so holding a key posts a single KeyDown. It still counts as
        // handled input, as do keys without a mapping.
        if (e.key.repeat) return true;
        KeyCode k = MapKey(e.key.keysym.sym);
        if (k != KeyCode::None)
            Input::Post(InputEvent::Key(e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp, k));
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) return true; // already reported as a finger
        Input::Post(InputEvent::Mouse(e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp,
                                      MapMouseButton(e.button.button), screen(e.button.x, e.button.y)));
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
        Input::Post(InputEvent::Mouse(T::MouseMove, 0, screen(e.motion.x, e.motion.y)));
        return true;
    case SDL_MOUSEWHEEL: {
        // The position field carries the scroll amounts here, so they are neither scaled nor
        // flipped.
        InputEvent ev = InputEvent::Mouse(T::MouseWheel, 0, Vec2(e.wheel.preciseX, e.wheel.preciseY));
        Input::Post(ev);
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives touches as fractions of the window from 0 to 1, so they are multiplied by the
        // drawable size and need no pixel scale.
        const Vec2 p(e.tfinger.x * static_cast<float>(width),
                     (1.f - e.tfinger.y) * static_cast<float>(height));
        // Only a finger going down may claim an id. Moves and lifts of a finger forgotten at a
        // focus loss get -1 and are dropped, so no touch continues without a beginning.
        const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) return true;
        T type = e.type == SDL_FINGERDOWN ? T::TouchBegan
                 : e.type == SDL_FINGERUP ? T::TouchEnded
                                          : T::TouchMoved;
        Input::Post(InputEvent::Finger(type, id, p));
        // Released after the event is posted, which frees the number for the next finger.
        if (e.type == SDL_FINGERUP) Fingers().erase(e.tfinger.fingerId);
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        OpenController(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = Controllers().find(e.cdevice.which); it != Controllers().end()) {
            SDL_GameControllerClose(it->second);
            Controllers().erase(it);
        }
        // The shared pad state is reset only when the last controller is gone, since another one
        // may still be feeding it.
        if (Controllers().empty()) pad = {};
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad.leftStick.x = StickAxis(e.caxis.value);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            pad.leftStick.y = -StickAxis(e.caxis.value); // SDL: down +
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) pad.buttonA = e.type == SDL_CONTROLLERBUTTONDOWN;
        return true;
    case SDL_WINDOWEVENT:
        // Keys released while another window has the focus never arrive: forget what is held.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            Input::Reset();
            Fingers().clear();
            pad.leftStick = {0, 0};
            pad.buttonA = false;
        }
        // Reported as not input even after the reset above, since window events are not input
        // themselves.
        return false;
    default:
        return false;
    }
}

} // namespace engine

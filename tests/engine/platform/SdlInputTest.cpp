/*
 * Feeds hand-built SDL events through SdlInput::Handle and reads the outcome from the engine's
 * side. Keys, mouse and touches are read through Input after BeginFrame, while gamepad values are
 * read from ui::GamepadState straight after the event. Both hold global state, so the fixture
 * resets them around each test.
 */
#include "engine/platform/SdlInput.h"
#include "engine/input/Input.h"
#include "engine/ui/GamepadState.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        ui::GamepadState::Current() = {};
    }
    // The pointer test ends with the left button still held, so the reset has to run after a test
    // as well as before it.
    void TearDown() override { SetUp(); }
    static void Send(SDL_Event e) { SdlInput::Handle(e, 800, 600); }
    static SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }
};

} // namespace

TEST_F(SdlInputTest, KeysArriveAsEngineKeysAndRepeatsAreIgnored) {
    struct Case {
        SDL_Keycode sym;
        KeyCode key;
    } cases[] = {{SDLK_w, KeyCode::W},
                 {SDLK_j, KeyCode::J},
                 {SDLK_SPACE, KeyCode::Space},
                 {SDLK_UP, KeyCode::UpArrow},
                 {SDLK_LEFT, KeyCode::LeftArrow},
                 {SDLK_3, KeyCode::Alpha3},
                 {SDLK_F5, KeyCode::F5},
                 {SDLK_ESCAPE, KeyCode::Escape}};
    for (const auto& c : cases) {
        Send(Key(SDL_KEYDOWN, c.sym));
        Input::BeginFrame();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << static_cast<int>(c.key);
        Send(Key(SDL_KEYDOWN, c.sym, 1)); // auto-repeat
        // The down edge lasts one frame: this BeginFrame ends it, and the repeat must not raise it
        // again while the key stays held.
        Input::BeginFrame();
        EXPECT_FALSE(Input::GetKeyDown(c.key));
        EXPECT_TRUE(Input::GetKey(c.key));
        Send(Key(SDL_KEYUP, c.sym));
        Input::BeginFrame();
        EXPECT_TRUE(Input::GetKeyUp(c.key));
    }
}

TEST_F(SdlInputTest, PointerPositionsAreFlippedToALowerLeftOrigin) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 50;
    Send(down);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 987654321;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    Send(finger);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Mouse y is flipped within the 600 pixel height that Send passes: 600 - 50 = 550.
    EXPECT_EQ(Input::MousePosition(), Vec2(10, 550));
    ASSERT_EQ(Input::TouchCount(), 1);
    // Finger coordinates are fractions of the window with y down: 0.25 * 800 = 200 and (1 - 0.75)
    // * 600 = 150.
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(200, 150));
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0); // SDL's large id becomes a small one

    SDL_Event fromTouch = down; // SDL's mouse emulation of the same finger is not a second pointer
    fromTouch.type = SDL_MOUSEBUTTONUP;
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    Send(fromTouch);
    Input::BeginFrame();
    // Had the emulated release counted, the left button would now be up.
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(SdlInputTest, TheGamepadsLeftStickAndAButtonReachTheGamepadState) {
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    axis.caxis.value = -32768; // pushed fully up
    Send(axis);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // About half of the axis maximum of 32767, hence the check for 0.5 within a tolerance.
    axis.caxis.value = 16384;
    Send(axis);
    SDL_Event a{};
    a.type = SDL_CONTROLLERBUTTONDOWN;
    a.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Send(a);
    // A reference to the shared state, so the checks after the focus loss read the updated values.
    const auto& pad = ui::GamepadState::Current();
    EXPECT_FLOAT_EQ(pad.leftStick.y, 1.f);
    EXPECT_NEAR(pad.leftStick.x, 0.5f, 1e-3);
    EXPECT_TRUE(pad.buttonA);

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(focus);
    EXPECT_FALSE(pad.buttonA);
    EXPECT_EQ(pad.leftStick, Vec2(0, 0));
}

/*
 * Checks the stick value that code reads by the name "Player", and how keys, the gamepad and
 * pointer drags combine in it. The fixture makes one OnScreenJoystick and resets the shared
 * Joystick and GamepadState around each test. Keys take effect at Input::BeginFrame, gamepad
 * values are written straight into GamepadState, and drags arrive through EventSystem::Pointer or
 * through ScriptedInput and Step. Other tests cover ButtonShortcut and the limits on the knob's
 * travel.
 */
#include "UiFixture.h"

#include "engine/input/Joystick.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonShortcut.h"
#include "engine/ui/GamepadState.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenJoystick.h"

#include <cmath>

using namespace engine;
using namespace engine::ui;
using ui_test::UiTest;

namespace {

class JoystickTest : public UiTest {
protected:
    OnScreenJoystick* stick = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        // The shared state is emptied before the stick is made, so the only stick the tests can
        // find is this one.
        Joystick::Clear();
        GamepadState::Current() = {};
        // A 200 x 200 pad centred at (200, 200); full deflection 100 px from the centre.
        stick = Element<Image, OnScreenJoystick>(nullptr, "Stick", {100, 100, 200, 200})
                    ->object()
                    .GetComponent<OnScreenJoystick>();
    }
    void TearDown() override {
        GamepadState::Current() = {};
        Joystick::Clear();
        UiTest::TearDown();
    }
    // Reads by name rather than from the stick pointer, so it also works while the stick is
    // inactive and then gives zero.
    Vec2 Player() const { return {Joystick::GetHorizontal("Player"), Joystick::GetVertical("Player")}; }
};

void ExpectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
}

} // namespace

TEST_F(JoystickTest, KeysDeflectThePlayerStickWithDiagonalsNoLongerThanOne) {
    const float d = std::sqrt(0.5f);
    // Opposite keys cancel, and two keys for the same direction count once: W with UpArrow gives
    // 1, not 2. W with D gives about 0.707 on each axis, a length of 1.
    struct Case {
        std::vector<KeyCode> keys;
        Vec2 expected;
    } cases[] = {
        {{}, {0, 0}},
        {{KeyCode::W}, {0, 1}},
        {{KeyCode::DownArrow}, {0, -1}},
        {{KeyCode::A}, {-1, 0}},
        {{KeyCode::RightArrow}, {1, 0}},
        {{KeyCode::W, KeyCode::D}, {d, d}},
        {{KeyCode::UpArrow, KeyCode::LeftArrow}, {-d, d}},
        {{KeyCode::A, KeyCode::D}, {0, 0}},
        {{KeyCode::W, KeyCode::UpArrow}, {0, 1}},
        {{KeyCode::Space, KeyCode::J}, {0, 0}},
    };
    for (const auto& c : cases) {
        ScriptedInput in;
        for (KeyCode k : c.keys)
            in.PressKey(k);
        Input::BeginFrame();
        ExpectNear(Player(), c.expected);
        // Keys are let go and a further frame begun, so nothing held carries over into the next
        // case.
        for (KeyCode k : c.keys)
            in.ReleaseKey(k);
        Input::BeginFrame();
    }
}

TEST_F(JoystickTest, TheGamepadStickCountsAndEachAxisHasADeadZone) {
    // The x of 0.05 is inside the dead zone and reads as 0, while y keeps its exact value: what
    // passes the zone is not rescaled.
    GamepadState::Current().leftStick = {0.05f, -0.6f};
    ExpectNear(Player(), {0, -0.6f});
    GamepadState::Current().leftStick = {1, 1}; // a stick's corner is clamped to length 1
    ExpectNear(Player(), {std::sqrt(0.5f), std::sqrt(0.5f)});
    // The gamepad still reports (1, 1) here; the stick just stops listening to it.
    stick->useGamepad = false;
    ExpectNear(Player(), {0, 0});
}

TEST_F(JoystickTest, DraggingOnThePadDeflectsItUntilReleased) {
    auto& es = EventSystem::Current();
    es.Pointer(4, {200, 200}, true, false);
    ExpectNear(Player(), {0, 0});
    // 50 px from the centre out of 100 gives 0.5.
    es.Pointer(4, {250, 200}, false, false);
    ExpectNear(Player(), {0.5f, 0});
    es.Pointer(4, {200, 500}, false, false); // far outside: full deflection, still held
    ExpectNear(Player(), {0, 1});
    es.Pointer(5, {150, 150}, true, false); // a second finger does not take over
    ExpectNear(Player(), {0, 1});
    // Pointer 5 is still down, but it never owned the stick, so letting go of pointer 4 alone
    // brings it back to zero.
    es.Pointer(4, {200, 500}, false, true);
    ExpectNear(Player(), {0, 0});

    // Holding a key while dragging a little: the larger deflection wins.
    es.Pointer(6, {200, 200}, true, false);
    es.Pointer(6, {230, 200}, false, false);
    ScriptedInput in;
    in.PressKey(KeyCode::S);
    Input::BeginFrame();
    // The drag gives (0.3, 0) and the key (0, -1). The longer one is taken whole; a sum would have
    // left some x.
    ExpectNear(Player(), {0, -1});
}

TEST_F(JoystickTest, TheStickAnswersOnlyWhileEnabled) {
    GamepadState::Current().leftStick = {0, 1};
    ExpectNear(Player(), {0, 1});
    stick->object().SetActive(false);
    EXPECT_FALSE(Joystick::Exists("Player"));
    ExpectNear(Player(), {0, 0});
    // The gamepad is still held up, so the value is back without any new input.
    stick->object().SetActive(true);
    ExpectNear(Player(), {0, 1});
}

TEST_F(UiTest, SpaceJAndTheGamepadsAButtonClickTheActionButton) {
    auto* image = Element<Image, Button, ButtonShortcut>(nullptr, "Action", {0, 0, 100, 100});
    Button* action = image->object().GetComponent<Button>();
    int clicks = 0;
    action->onClick.Add([&] { ++clicks; });
    ScriptedInput in;
    // Space and J click once each and K does nothing, which makes the 2 expected below.
    for (KeyCode k : {KeyCode::Space, KeyCode::J, KeyCode::K}) {
        in.PressKey(k);
        Step();
        Step(); // held, not pressed again
        in.ReleaseKey(k);
        Step();
    }
    EXPECT_EQ(clicks, 2);
    GamepadState::Current().buttonA = true;
    Step(3); // held over three frames: one click
    GamepadState::Current().buttonA = false;
    Step();
    EXPECT_EQ(clicks, 3);
    action->interactable = false;
    in.TapKey(KeyCode::Space);
    Step();
    EXPECT_EQ(clicks, 3);
    // This test runs on plain UiTest, not JoystickTest, so it resets the shared gamepad state
    // itself.
    GamepadState::Current() = {};
}

TEST_F(JoystickTest, OneFingerSteersWhileAnotherTapsTheActionButton) {
    auto* action =
        Element<Image, Button>(nullptr, "Action", {900, 100, 150, 150})->object().GetComponent<Button>();
    int clicks = 0;
    action->onClick.Add([&] { ++clicks; });
    ScriptedInput in;
    in.BeginTouch(0, {200, 200});
    Step();
    // 60 px above the centre, so 0.6. The value must survive the second finger's press and
    // release.
    in.MoveTouch(0, {200, 260});
    in.BeginTouch(1, {950, 150});
    Step();
    in.EndTouch(1, {950, 150});
    Step();
    EXPECT_EQ(clicks, 1);
    ExpectNear(Player(), {0, 0.6f});
    // The steering finger is lifted away from the action button, so the click count stays at 1.
    in.EndTouch(0, {200, 260});
    Step();
    ExpectNear(Player(), {0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(JoystickTest, TheKnobStaysInsideItsRingWhateverDrivesIt) {
    // The pad is 200 across: a 60-wide knob's centre may go 70 from the middle, no further.
    Object* knob = Object::Create("Knob", &stick->object());
    auto* k = knob->AddComponent<RectTransform>();
    // A 60-wide knob has a radius of 30, which leaves 100 - 30 = 70 for its centre.
    k->sizeDelta = {60, 60};
    stick->handle = k;
    GamepadState::Current().leftStick = {0, 0};
    struct Case {
        float range;
        Vec2 gamepad;
        float expected; // distance of the knob from the middle
    } cases[] = {
        {100, {1, 0}, 70},        // full deflection: stopped at the ring
        {100, {0.6f, 0.8f}, 70},  // any direction
        {100, {0.3f, 0}, 30},     // a small deflection shows as it is
        {40, {0, -1}, 40},        // a short range never reaches the ring
        {500, {0.7f, -0.7f}, 70}, // a range far past the ring
    };
    for (const Case& c : cases) {
        stick->movementRange = c.range;
        GamepadState::Current().leftStick = c.gamepad;
        // The knob is moved by the frame, so its position is only read after a Step.
        Step();
        EXPECT_NEAR(glm::length(k->anchoredPosition), c.expected, 1e-3) << c.range;
        // Centre distance plus the knob's radius must not pass the pad's radius of 100.
        EXPECT_LE(glm::length(k->anchoredPosition) + 30, 100 + 1e-3);
    }
    // The pointer, dragged far outside the pad, too.
    stick->movementRange = 100;
    // The gamepad is centred so that the pointer alone drives the knob.
    GamepadState::Current().leftStick = {0, 0};
    ScriptedInput in;
    in.PressMouse(0, {200, 200});
    Step();
    in.MoveMouse({900, 200});
    Step();
    EXPECT_NEAR(glm::length(k->anchoredPosition), 70, 1e-3);
    in.ReleaseMouse(0, {900, 200});
}

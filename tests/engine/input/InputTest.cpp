/*
 * Checks the key, mouse, touch and joystick state that a game reads, fed by a ScriptedInput.
 * Posted key, mouse and touch events show only after the next Input::BeginFrame, which also moves
 * presses, releases and touch phases on by one frame; joysticks answer at once. Input and Joystick
 * keep their state globally, so the fixture clears both around each test. The last test lets
 * World::Frame take in the events instead of calling BeginFrame itself.
 */
#include "engine/input/Input.h"
#include "engine/core/World.h"
#include "engine/input/Joystick.h"
#include "engine/input/ScriptedInput.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Joystick::Clear();
    }
    // Cleared afterwards as well, so that tests outside this fixture do not find keys or joysticks
    // left over.
    void TearDown() override {
        Input::Reset();
        Joystick::Clear();
    }
    ScriptedInput bot;
};

struct KeyFrame {
    bool held, down, up;
};

KeyFrame Key(KeyCode k) {
    return {Input::GetKey(k), Input::GetKeyDown(k), Input::GetKeyUp(k)};
}

} // namespace

TEST_F(InputTest, KeysGoDownAndUpForOneFrameEachAndStayHeldBetween) {
    bot.PressKey(KeyCode::W);
    Input::BeginFrame();
    EXPECT_TRUE(Key(KeyCode::W).held && Key(KeyCode::W).down && !Key(KeyCode::W).up);
    EXPECT_FALSE(Input::GetKey(KeyCode::S));
    bot.PressKey(KeyCode::W); // a repeat while held is no new press
    Input::BeginFrame();
    EXPECT_TRUE(Key(KeyCode::W).held && !Key(KeyCode::W).down && !Key(KeyCode::W).up);
    bot.ReleaseKey(KeyCode::W);
    Input::BeginFrame();
    EXPECT_TRUE(!Key(KeyCode::W).held && !Key(KeyCode::W).down && Key(KeyCode::W).up);
    Input::BeginFrame();
    EXPECT_TRUE(!Key(KeyCode::W).held && !Key(KeyCode::W).down && !Key(KeyCode::W).up);
    EXPECT_FALSE(Input::AnyKey());
}

TEST_F(InputTest, AKeyTappedBetweenFramesShowsDownAndUpInTheSameFrame) {
    bot.TapKey(KeyCode::Space);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space)); // nothing before the frame begins
    Input::BeginFrame();
    const KeyFrame k = Key(KeyCode::Space);
    // Both edges fall into one frame and are both reported, while held shows the state after the
    // last event, which is released.
    EXPECT_TRUE(k.down && k.up && !k.held);
    EXPECT_TRUE(Input::AnyKeyDown());
    // None and Count answer false even in a frame in which a key did go down.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::None));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Count));
}

TEST_F(InputTest, MouseButtonsAndPointerFollowTheEvents) {
    bot.MoveMouse({10, 20});
    bot.PressMouse(0, {30, 40});
    Input::BeginFrame();
    // The press carries a position of its own and comes after the move, so the later (30, 40)
    // wins.
    EXPECT_EQ(Input::MousePosition(), Vec2(30, 40));
    EXPECT_TRUE(Input::GetMouseButtonDown(0) && Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    // Button numbers below 0 or from MouseButtons upward answer false.
    EXPECT_FALSE(Input::GetMouseButton(-1) || Input::GetMouseButton(Input::MouseButtons));
    bot.ReleaseMouse(0, {35, 45});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0) && !Input::GetMouseButton(0) && !Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vec2(35, 45));
}

TEST_F(InputTest, TouchesPassThroughTheirPhasesOneFrameAtATime) {
    bot.BeginTouch(7, {100, 100});
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);

    bot.BeginTouch(3, {300, 50});
    bot.MoveTouch(7, {110, 90});
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 2);
    // Touches keep the order in which they began: finger 7 stays at index 0 although finger 3 has
    // the lower id.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The change since the previous frame: (110 - 100, 90 - 100) = (10, -10).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(10, -10));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    bot.EndTouch(7, {110, 90});
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // Finger 3 had no event in this frame, so it passes from Began to Stationary.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

    bot.CancelTouch(3);
    Input::BeginFrame();
    // Finger 7 was shown as Ended for one frame and is now gone, so finger 3 moves from index 1 to
    // 0. Follow a touch by its fingerId, not by its index.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    // CancelTouch gives no position, so the last known one remains.
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(300, 50));
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
    // An index past the last touch gives a touch with fingerId -1.
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
}

TEST_F(InputTest, ATapWithinOneFrameIsSeenBeganThenEnded) {
    bot.BeginTouch(1, {5, 5});
    // Both events arrive before one frame, yet a touch shows one phase per frame, so the end is
    // held back to the next. Otherwise code waiting for Began would miss the tap.
    bot.EndTouch(1, {6, 5});
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(6, 5));
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, JoysticksAnswerByNameAndZeroWithoutOne) {
    EXPECT_EQ(Joystick::GetHorizontal("Player"), 0.f);
    EXPECT_EQ(Joystick::GetVertical("Player"), 0.f);
    bot.SetJoystick("Player", {0.5f, -1.f});
    EXPECT_EQ(Joystick::GetHorizontal("Player"), 0.5f);
    EXPECT_EQ(Joystick::GetVertical("Player"), -1.f);
    EXPECT_EQ(Joystick::GetHorizontal("player"), 0.f); // names are exact
    bot.RemoveJoystick("Player");
    EXPECT_FALSE(Joystick::Exists("Player"));
    EXPECT_EQ(Joystick::Get("Player"), Vec2(0.f));
}

TEST_F(InputTest, JoysticksSharingANameAnswerWithTheFurthestDeflected) {
    Vec2 keyboard(0.f), touch(0.f);
    // The callbacks read the local variables at each Get, so assigning to keyboard or touch
    // changes the answer without registering again.
    const auto k = Joystick::Register("Player", [&] { return keyboard; });
    Joystick::Register("Player", [&] { return touch; });
    touch = {0.3f, 0.f};
    EXPECT_EQ(Joystick::Get("Player"), touch);
    keyboard = {0.f, 1.f};
    // The keyboard's length 1 beats the touch's 0.3. The stronger one is taken whole; adding them
    // would give (0.3, 1).
    EXPECT_EQ(Joystick::Get("Player"), keyboard);
    Joystick::Unregister(k);
    // Unregistering by handle removes only that one source; the other keeps answering under the
    // shared name.
    EXPECT_EQ(Joystick::Get("Player"), touch);
}

TEST_F(InputTest, AScriptedSourceTakesItsJoysticksAlongWhenDestroyed) {
    {
        ScriptedInput other;
        other.SetJoystick("Player", {1, 0});
        EXPECT_TRUE(Joystick::Exists("Player"));
    }
    EXPECT_FALSE(Joystick::Exists("Player"));
}

TEST(InputInAWorld, EachFrameOfTheWorldTakesInTheEventsPostedBeforeIt) {
    engine::World world;
    ScriptedInput bot;
    bot.PressKey(KeyCode::I);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::I));
    world.Frame(1.f / 60);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::I));
    world.Frame(1.f / 60);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::I));
    // The press itself lasts one frame, but with no release posted the key stays held.
    EXPECT_TRUE(Input::GetKey(KeyCode::I));
}

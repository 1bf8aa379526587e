/*
 * Drives InputManager from a scripted joystick and a UI button and records what its two static
 * events send out. The joystick vector is read on each step, stored in dir and passed to the axis
 * subscribers. The action event is raised by clicks on the assigned button. Both events are shared
 * by the whole process, so the fixture keeps the handle of each subscription and removes them
 * after the test.
 */
#include "game/control/InputManager.h"

#include "engine/core/Object.h"
#include "engine/input/Joystick.h"
#include "engine/input/ScriptedInput.h"
#include "support/WorldFixture.h"

#include <vector>

using namespace engine;

namespace {

class InputManagerTest : public testing_support::WorldTest {
protected:
    // The handlers hold references to locals of the test body, which are gone by now. Left
    // subscribed, they would write to dead variables when a later test raises the event.
    void TearDown() override {
        for (auto h : axisHandles)
            InputManager::onInputAxisChanged.Remove(h);
        for (auto h : actionHandles)
            InputManager::onPlayerAction.Remove(h);
        Joystick::Clear();
    }
    InputManager* Make(bool withButton) {
        Object* o = Object::Create("InputManager");
        auto* im = o->AddComponent<InputManager>();
        if (withButton) {
            button = Object::Create("ActionButton")->AddComponent<ui::Button>();
            // Has to be assigned before the first step, because Start connects the click handler.
            im->actionBtn = button;
        }
        return im;
    }
    // The vector is kept by reference, so it must live until the last step of the test.
    void OnAxis(std::vector<Vec2>& into) {
        axisHandles.push_back(InputManager::onInputAxisChanged.Add([&into](Vec2 v) { into.push_back(v); }));
    }
    void OnAction(int& count) {
        actionHandles.push_back(InputManager::onPlayerAction.Add([&count] { ++count; }));
    }
    ScriptedInput bot;
    ui::Button* button = nullptr;
    std::vector<Event<Vec2>::Handle> axisHandles;
    std::vector<Event<>::Handle> actionHandles;
};

} // namespace

TEST_F(InputManagerTest, TheJoystickVectorGoesOutEveryFrameAlsoWhenReleased) {
    InputManager* im = Make(false);
    std::vector<Vec2> seen;
    OnAxis(seen);
    bot.SetJoystick("Player", {0.25f, -0.5f});
    Step();
    bot.SetJoystick("Player", {0, 0});
    Step(2);
    // One entry per step: the pushed vector once, then (0, 0) twice, so an unchanged or released
    // stick is still reported.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], Vec2(0.25f, -0.5f));
    EXPECT_EQ(seen[1], Vec2(0, 0));
    EXPECT_EQ(seen[2], Vec2(0, 0));
    EXPECT_EQ(im->dir, Vec2(0, 0));
}

TEST_F(InputManagerTest, WithoutSubscribersTheVectorIsStillRead) {
    InputManager* im = Make(false);
    bot.SetJoystick("Player", {1, 0});
    Step();
    EXPECT_EQ(im->dir, Vec2(1, 0));
    bot.RemoveJoystick("Player"); // no joystick of that name: (0, 0)
    Step();
    EXPECT_EQ(im->dir, Vec2(0, 0));
}

TEST_F(InputManagerTest, EachClickOfTheActionButtonRaisesTheActionOncePerSubscriber) {
    Make(true);
    int a = 0, b = 0;
    OnAction(a);
    OnAction(b);
    Step(); // Start wires the button
    button->Press();
    button->Press();
    // Two presses with two subscribers give 2 each; a button wired twice would give 4.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
}

TEST_F(InputManagerTest, WithoutAnActionButtonNothingRaisesTheAction) {
    Make(false);
    int count = 0;
    OnAction(count);
    // A button in the scene that was never given to actionBtn, so pressing it must not count.
    ui::Button* stray = Object::Create("Other")->AddComponent<ui::Button>();
    Step();
    stray->Press();
    EXPECT_EQ(count, 0);
}

TEST(InputManagerEvents, RaisingTheActionWithoutSubscribersIsSafe) {
    // Holds with no InputManager created and no fixture, because the handler belongs to the static
    // event itself.
    EXPECT_TRUE(InputManager::onPlayerAction.HasSubscribers()); // the built-in empty handler
    InputManager::onPlayerAction.Invoke();
}

// Every World starts clean: what one World changes of the application's and the systems' settings
// stays with it.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"

using namespace engine;

TEST(WorldState, SettingsChangedInOneWorldAreNotSeenByTheNext) {
    // Read before the first World changes the path, since the second must come back to exactly
    // this value.
    const std::string launchPath = Application::PersistentDataPath();
    {
        // The block ends this World before the second is made, so the two never exist together.
        World first;
        Application::SetTargetFrameRate(30);
        Application::SetHeadless(false);
        Application::SetScreenSize(320, 200);
        Application::SetPersistentDataPath("/somewhere/else/");
        Physics::SetGravity({0, -1, 0});
        Physics::IgnoreLayerCollision(3, 4);
        Physics::SetQueriesHitTriggers(false);
        ui::Canvas::SetScreenSize({640, 360});
        // Shows that the setters took effect; otherwise the checks on the second World would pass
        // even if they did nothing.
        EXPECT_EQ(Application::targetFrameRate(), 30);
        EXPECT_FALSE(Physics::queriesHitTriggers());
    }
    World second;
    // None of these values was set in this test; they are what a new World begins with, whatever
    // the one before left behind.
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_TRUE(Application::isHeadless());
    EXPECT_EQ(Application::screenWidth(), 1280);
    EXPECT_EQ(Application::screenHeight(), 720);
    EXPECT_EQ(Application::PersistentDataPath(), launchPath);
    EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
    EXPECT_TRUE(Physics::queriesHitTriggers());
    EXPECT_EQ(ui::Canvas::ScreenSize(), Vec2(1280, 720));
}

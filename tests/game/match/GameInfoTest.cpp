/*
 * Tests the frame rate counter in two parts: the label text made from a frame time, and the
 * component's effect once it runs in a World. The second part reads the result back from the
 * labels the GUI has collected.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/ui/GUI.h"
#include "game/match/GameInfo.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {
class GameInfoTest : public testing_support::WorldTest {};
} // namespace

TEST_F(GameInfoTest, TheCounterShowsTheRoundedRateOfTheLastFrame) {
    EXPECT_EQ(GameInfo::FpsLabel(0.02f), "FPS: 50");
    EXPECT_EQ(GameInfo::FpsLabel(0.25f), "FPS: 4");
    EXPECT_EQ(GameInfo::FpsLabel(1.f / 60), "FPS: 60");
    EXPECT_EQ(GameInfo::FpsLabel(0), "FPS: 0"); // no frame yet: no infinite rate
}

TEST_F(GameInfoTest, StartSetsSixtyFramesASecondAndTheCounterIsDrawnOnlyWhenAsked) {
    for (bool show : {true, false}) {
        SCOPED_TRACE(show);
        // Set to something other than 60, so that the 60 read below must come from the component.
        Application::SetTargetFrameRate(30);
        ui::GUI::Clear();
        auto* info = Object::Create("Info")->AddComponent<GameInfo>();
        info->showGUI = show;
        Step(2, 0.02f);
        EXPECT_EQ(Application::targetFrameRate(), 60);
        bool drawn = false;
        for (auto& l : ui::GUI::Labels())
            drawn = drawn || l.text == "FPS: 50";
        EXPECT_EQ(drawn, show);
        // Otherwise the counter of the first pass would still draw during the second, which
        // expects no label.
        Object::DestroyImmediate(&info->object());
    }
}

#include "engine/platform/FramePacer.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(FramePacer, WaitsOutTheRestOfEachFrameAndDoesNotRushAfterAStall) {
    FramePacer p;
    EXPECT_NEAR(p.WaitBefore(0.0, 30), 1.0 / 30, 1e-9);         // frame took no time
    EXPECT_NEAR(p.WaitBefore(0.05, 30), 2.0 / 30 - 0.05, 1e-9); // frame took 50 ms of 33
    EXPECT_NEAR(p.WaitBefore(1.0, 30), 0, 1e-9);                // a long stall: start over
    EXPECT_NEAR(p.WaitBefore(1.0, 30), 1.0 / 30, 1e-9);         // ...at the normal pace
    EXPECT_EQ(p.WaitBefore(2.0, 0), 0);                         // no target: never waits
    EXPECT_NEAR(p.WaitBefore(2.0, 60), 1.0 / 60, 1e-9);
}

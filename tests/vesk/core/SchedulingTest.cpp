/*
 * Runs delayed callbacks and coroutine loops on a host behaviour, stepping the world by hand so
 * that elapsed time is known exactly. Real-time and game-time delays are compared under different
 * time scales, and the host's end must also end its pending calls. The default step is 1/60 s,
 * which the frame counts below rely on.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "support/WorldFixture.h"
#include "vesk/core/Corountine.h"
#include "vesk/core/Delegate.h"
#include "vesk/core/WhileLoop.h"

#include <gtest/gtest.h>

#include <vector>

using Vesk::Delegate;

namespace {

// Has no behaviour of its own; it exists to own the scheduled calls and coroutines.
class ScheduleHost : public engine::Behaviour {
    ENGINE_COMPONENT(ScheduleHost)
};
ENGINE_DEFINE_COMPONENT(ScheduleHost)

// A host behaviour on its own object in a real World, ticked frame by frame.
class Scheduling : public testing_support::WorldTest {
protected:
    ScheduleHost* host = nullptr;
    int calls = 0;
    // Counts through this, so the callbacks of one test add up in the fixture's counter.
    std::function<void()> count = [this] { ++calls; };
    void SetUp() override { host = engine::Object::Create("host")->AddComponent<ScheduleHost>(); }
};

TEST_F(Scheduling, ScheduleCallsBackOnceInALaterFrameAfterTheRealTime) {
    Delegate::Schedule(*host, 0.016f, count);
    EXPECT_EQ(calls, 0); // never during the call
    Step(1, 0.01f);
    EXPECT_EQ(calls, 0);
    // 0.01 s was short of the 0.016 s delay; this frame brings the total to 0.02 s.
    Step(1, 0.01f);
    EXPECT_EQ(calls, 1);
    Step(10, 0.01f);
    EXPECT_EQ(calls, 1);

    Delegate::Schedule(*host, 0.f, count);
    EXPECT_EQ(calls, 1); // a zero delay still waits for the next frame
    Step();
    EXPECT_EQ(calls, 2);
    Delegate::Schedule(*host, 0.f, nullptr); // an empty callback is skipped
    Step();
}

TEST_F(Scheduling, ScheduledCallsAreDroppedWithTheirHost) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        // Each round needs a fresh host, because the one before it may have been destroyed.
        host = engine::Object::Create("host")->AddComponent<ScheduleHost>();
        Delegate::Schedule(*host, 0.1f, count);
        Delegate::ScheduleWithTimeScaled(*host, 0.1f, count);
        // Two frames are about 0.033 s, so both 0.1 s calls are still pending when the host goes.
        Step(2);
        if (destroy) {
            engine::Object::Destroy(&host->object());
        } else {
            host->object().SetActive(false);
            Step();
            host->object().SetActive(true); // coming back does not bring the calls back
        }
        // Half a second, well past the delay, so a call that had survived would show up here.
        Step(30);
        EXPECT_EQ(calls, 0);
    }
}

TEST_F(Scheduling, TimeScaleZeroHoldsGameTimeCallsButNotRealTimeOnes) {
    int real = 0, game = 0;
    engine::Time::SetTimeScale(0);
    Delegate::Schedule(*host, 0.5f, [&] { ++real; });
    Delegate::ScheduleWithTimeScaled(*host, 0.5f, [&] { ++game; });
    Step(120); // two real seconds
    EXPECT_EQ(real, 1);
    EXPECT_EQ(game, 0);
    engine::Time::SetTimeScale(2);
    // 14 / 60 * 2 = 0.467 s falls short of 0.5 s; two more frames reach 0.533 s.
    Step(14); // 0.467 s of game time
    EXPECT_EQ(game, 0);
    Step(2);
    EXPECT_EQ(game, 1);
}

TEST_F(Scheduling, ISchedulesAreReturnedUnstartedAndInvokeStartsThem) {
    // Building the routine does not run it. Until Invoke hands it to a host, passing frames have
    // no effect on it.
    engine::Routine routine = Delegate::IScheduleScaled(0.05f, count);
    Step(10);
    EXPECT_EQ(calls, 0);
    engine::RoutineHandle handle = Vesk::Corountine::Invoke(std::move(routine), *host);
    EXPECT_TRUE(handle);
    // Four frames are about 0.067 s, just enough for the 0.05 s delay.
    Step(4);
    EXPECT_EQ(calls, 1);
    Vesk::Corountine::Invoke(Delegate::ISchedule(0.05f, count), *host);
    Step(4);
    EXPECT_EQ(calls, 2);
}

TEST_F(Scheduling, WhileLoopHandsTheActionTheFractionOfTimeGoneNeverOne) {
    std::vector<float> seen;
    bool after = false;
    // The references are passed as parameters and not captured: the lambda object is gone once
    // this statement ends, while the coroutine goes on using its parameters.
    host->StartCoroutine([](std::vector<float>& s, bool& a) -> engine::Routine {
        co_await Vesk::YieldInstruction::WhileLoop(0.125f, [&s](float t) { s.push_back(t); });
        a = true;
    }(seen, after));
    Step(10, 1.f / 32); // each frame is a quarter of the duration
    // Steps of 1/32 over 1/8 are exact in binary, so exact comparison works. The loop ends without
    // passing 1, so an action that needs the final state must set it afterwards.
    EXPECT_EQ(seen, (std::vector<float>{0.f, 0.25f, 0.5f, 0.75f}));
    EXPECT_TRUE(after);
}

TEST_F(Scheduling, WhileLoopFollowsGameTimeAndSurvivesAZeroDuration) {
    std::vector<float> seen;
    engine::Time::SetTimeScale(0);
    host->StartCoroutine([](std::vector<float>& s) -> engine::Routine {
        co_await Vesk::YieldInstruction::WhileLoop(0.125f, [&s](float t) { s.push_back(t); });
        co_await Vesk::YieldInstruction::WhileLoop(0.f, nullptr); // clamped duration, no action
        s.push_back(-1);
    }(seen));
    Step(5, 1.f / 32);
    EXPECT_EQ(seen, (std::vector<float>(5, 0.f))); // the time scale holds the progress at 0
    engine::Time::SetTimeScale(1);
    Step(10, 1.f / 32);
    // The -1 is pushed after both loops, so finding it last shows that the zero-length loop ended
    // too.
    EXPECT_EQ(seen.back(), -1);
}

} // namespace

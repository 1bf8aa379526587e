/*
 * Checks when coroutines resume and when they are dropped. The Host made in SetUp owns the
 * routines; a test starts them on it, steps the World and then looks at the log or counters they
 * changed. Starting runs a routine up to its first wait, and the kind of wait decides when it goes
 * on.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class Host : public Behaviour {
    ENGINE_COMPONENT(Host)
};
ENGINE_DEFINE_COMPONENT(Host)

class RoutineTest : public testing_support::WorldTest {
protected:
    Host* host = nullptr;
    void SetUp() override { host = Object::Create("host")->AddComponent<Host>(); }
};

// The text is taken by value, so the coroutine keeps its own copy for the line after the wait; a
// reference to a temporary would be gone by then.
Routine Mark(std::vector<std::string>& log, std::string what, WaitForSeconds wait) {
    log.push_back(what + ":start");
    co_await wait;
    log.push_back(what + ":end");
}

TEST_F(RoutineTest, StartRunsAtOnceUpToTheFirstWaitThenResumesInALaterFrame) {
    std::vector<std::string> log;
    // The log comes in as a parameter rather than a capture: captures live in the lambda object, a
    // temporary that is gone when this statement ends, while the coroutine still resumes later.
    host->StartCoroutine([](std::vector<std::string>& l) -> Routine {
        l.push_back("a");
        co_await NextFrame{};
        l.push_back("b");
    }(log));
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(RoutineTest, GameTimeWaitsStopAtTimeScaleZeroButRealTimeWaitsGoOn) {
    int game = 0, real = 0;
    host->StartCoroutine([](int& n) -> Routine {
        co_await WaitForSeconds(0.5);
        ++n;
    }(game));
    host->StartCoroutine([](int& n) -> Routine {
        co_await WaitForSecondsRealtime(0.5);
        ++n;
    }(real));
    Time::SetTimeScale(0);
    Step(60);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    Time::SetTimeScale(1);
    // The sixty frames at scale zero counted nothing toward the game wait, so it ends only during
    // these.
    Step(31);
    EXPECT_EQ(game, 1);
}

TEST_F(RoutineTest, RoutinesAreDroppedWhenTheHostIsDeactivatedOrDestroyed) {
    int ran = 0;
    auto later = [](int& n) -> Routine {
        co_await WaitForSecondsRealtime(0.1);
        ++n;
    };
    host->StartCoroutine(later(ran));
    host->object().SetActive(false);
    // Being active again before the next frame does not bring the dropped routine back.
    host->object().SetActive(true);
    Step(20);
    EXPECT_EQ(ran, 0);
    host->StartCoroutine(later(ran));
    Object::Destroy(&host->object());
    Step(20);
    EXPECT_EQ(ran, 0);
}

TEST_F(RoutineTest, ARoutineMayDeactivateItsOwnHostAndStopsThere) {
    int after = 0;
    host->StartCoroutine([](Host* h, int& n) -> Routine {
        co_await NextFrame{};
        h->object().SetActive(false);
        co_await NextFrame{};
        ++n;
    }(host, after));
    // The first resume deactivates the host, the routine runs on to its next wait, and is never
    // resumed from there, so n stays 0.
    Step(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(host->runningRoutines(), 0);
}

TEST_F(RoutineTest, NestedRoutinesRunToTheirEndBeforeTheParentGoesOn) {
    std::vector<std::string> log;
    host->StartCoroutine([](std::vector<std::string>& l) -> Routine {
        l.push_back("parent");
        co_await Mark(l, "child", WaitForSeconds(0.05));
        l.push_back("parent:after");
    }(log));
    // Starting the parent also runs the child up to its first wait, so both entries are there
    // before any frame.
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "child:start"}));
    Step(5);
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "child:start", "child:end", "parent:after"}));
}

TEST_F(RoutineTest, EndOfFrameWaitsResumeInTheSameFrameAndAgainInTheNext) {
    int ends = 0;
    host->StartCoroutine([](int& n) -> Routine {
        for (;;) {
            co_await WaitForEndOfFrame{};
            ++n;
        }
    }(ends));
    Step();
    EXPECT_EQ(ends, 1);
    Step(2);
    EXPECT_EQ(ends, 3);
}

TEST_F(RoutineTest, StopCoroutineStopsOnlyThatRoutine) {
    int a = 0, b = 0;
    auto tick = [](int& n) -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++n;
        }
    };
    RoutineHandle ha = host->StartCoroutine(tick(a));
    host->StartCoroutine(tick(b));
    Step();
    host->StopCoroutine(ha);
    Step(2);
    // Routine a ticks in the first frame and is then stopped; b ticks in all three, 1 + 2.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
}

} // namespace

// The lively idle's timings, on the humanoid's real animator and the game's configuration record.
#include "game/fighters/Locomotion.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Asset.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "game/fighters/LocomotionData.h"
#include "game/match/GameConfig.h"
#include "support/WorldFixture.h"

#include <memory>

using namespace engine;

namespace {

class LocomotionTest : public testing_support::WorldTest {
protected:
    // A configuration whose only record is `actions`.
    LocomotionData& Configure(std::vector<ScheduledAction> actions) {
        auto config = std::make_unique<GameConfig>();
        config->name = "GameConfig";
        config->characterData.locomotionDatas.resize(1);
        LocomotionData* record = &config->characterData.locomotionDatas[0];
        record->scheduledActions = std::move(actions);
        Assets::Add(std::move(config));
        return *record;
    }
    Animator* Show() {
        Object* c = Object::Create("Character");
        Animator* a = c->AddComponent<Animator>();
        a->controller = "animation/Humanoid.controller.json";
        c->AddComponent<Locomotion>();
        return a;
    }
    static constexpr float dt = 1.f / 60;
};

class LocomotionTiming : public LocomotionTest, public ::testing::WithParamInterface<float> {};

} // namespace

// A record of blend 0 held for the parameter's seconds, then blend 2 for 1 s.
TEST_P(LocomotionTiming, HoldsEachActionFadesForOneSecondAndCountsTheNextFromTheFadesEnd) {
    struct Case {
        float hold;
    };
    {
        const Case c{GetParam()};
        LocomotionData& record = Configure({{c.hold, 0}, {1, 2}});
        Animator* a = Show();
        float leftZero = -1, reachedTwo = -1, newRecord = -1, atHalf = -1;
        for (int f = 1; f <= 60 * 8 && newRecord < 0; ++f) {
            Step();
            const float now = f * dt, v = a->GetFloat("L_Blend");
            if (leftZero < 0 && v > 0) leftZero = now;
            if (leftZero >= 0 && atHalf < 0 && now >= leftZero + 0.5f) atHalf = v;
            if (reachedTwo < 0 && v >= 2) reachedTwo = now;
            if (reachedTwo >= 0 && record.currentIndex == 0) newRecord = now;
        }
        EXPECT_EQ(a->currentStateName(), "Locomotion");
        // Frame steps put each moment up to two frames off.
        const float frames = 2.5f * dt;
        EXPECT_NEAR(leftZero, c.hold + dt, frames) << "hold " << c.hold;
        EXPECT_NEAR(atHalf, 1, 2 * frames) << "hold " << c.hold; // linear
        EXPECT_NEAR(reachedTwo - leftZero, 1, frames) << "hold " << c.hold;
        EXPECT_NEAR(newRecord - reachedTwo, 1, frames) << "hold " << c.hold;
        EXPECT_EQ(a->GetFloat("L_Blend"), 2); // the new record starts without a fade
    }
}
INSTANTIATE_TEST_SUITE_P(HoldOfThreeSecondsOrNone, LocomotionTiming, ::testing::Values(3.f, 0.f));

TEST_F(LocomotionTest, AConfigurationWithoutRecordsIsReportedAndLeavesTheAnimatorAlone) {
    testing_support::LogCapture log;
    auto config = std::make_unique<GameConfig>();
    config->name = "GameConfig";
    Assets::Add(std::move(config));
    Animator* a = Show();
    Step(120);
    EXPECT_EQ(log.Count("locomotionDatas"), 1);
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(LocomotionTest, ADisplayedCharacterKeepsMovingWhileGameTimeIsStopped) {
    LocomotionData& record = Configure({{2, 3}, {1, 5}});
    Time::SetTimeScale(0); // the shop pauses the world
    Animator* a = Show();
    Step(60);
    EXPECT_EQ(a->currentStateName(), "Locomotion");
    EXPECT_GT(a->playback()->normalizedTime(), 0.1f); // its clips play on real time
    EXPECT_EQ(record.currentIndex, 0);                // while the sequence waits for game time
    EXPECT_EQ(a->GetFloat("L_Blend"), 3);
    Time::SetTimeScale(1);
}

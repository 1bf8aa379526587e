/*
 * Checks how the camera picks its size for a screen shape and how it moves during and after a
 * match. The filter test is pure calculation and needs no world. The controller tests share a
 * fixture with one tagged camera at (0, 10, -10). They register a target or start the victory
 * shot, then step frames, since the results build up over time.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/control/CameraController.h"
#include "game/control/Player.h"
#include "game/control/ScreenFit.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

TEST(AspectFilterTest, TheNearestAspectWinsAndTiesKeepTheEarlierFilter) {
    // wide and alsoWide have the same ratio, 16/9 = 32/18, but different sizes, so a result of 9
    // instead of 5 would show that the later one won the tie.
    const AspectFilter wide{16, 9, 5}, classic{4, 3, 7}, alsoWide{32, 18, 9};
    struct Case {
        float screenAspect;
        float expectedSize;
    } cases[] = {
        {1920.f / 1080.f, 5}, // 16:9 screen
        {2048.f / 1536.f, 7}, // 4:3 screen
        {16.f / 9.f, 5},      // exactly two filters' aspect: the first
    };
    for (auto& c : cases)
        EXPECT_EQ(AspectRaito::Choose({wide, classic, alsoWide}, c.screenAspect).orthoSize, c.expectedSize);
    EXPECT_EQ(AspectRaito::Choose({}, 1.5f).orthoSize, 0) << "no filters: size 0";
    // A zero-aspect record is replaced by the next filter whatever its aspect.
    EXPECT_EQ(AspectRaito::Choose({{0, 9, 3}, classic}, 16.f / 9.f).orthoSize, 7);
    EXPECT_EQ(AspectFilter({16, 9, 5}).ToString(), "Width: 16, Height: 9, Aspect: 1.7777778");
}

class CameraControllerTest : public testing_support::WorldTest {
protected:
    Camera* cam = nullptr;
    CameraController* controller = nullptr;
    void SetUp() override {
        Object* o = Object::Create("Main Camera");
        o->tag = "MainCamera";
        cam = o->AddComponent<Camera>();
        cam->fieldOfView = 60;
        controller = o->AddComponent<CameraController>();
        // The position is set before any target is registered, because the follow offset is
        // measured from it at that moment.
        o->transform().SetPosition({0, 10, -10});
    }
};

TEST_F(CameraControllerTest, FollowsItsTargetWithTheOffsetMeasuredAtRegistration) {
    Object* t = Object::Create("hips");
    t->transform().SetPosition({1, 1, 1});
    controller->RegisterTarget(&t->transform());
    // Camera minus target: (0, 10, -10) - (1, 1, 1) = (-1, 9, -11).
    EXPECT_EQ(controller->offset, Vec3(-1, 9, -11));
    t->transform().SetPosition({3, 1, 1});
    // The goal is now x = 3 + (-1) = 2 and the camera is at x = 0, so a tenth of the way is 0.2.
    Step();
    // One frame covers a tenth of the way.
    EXPECT_NEAR(cam->transform().position().x, 0.2f, 1e-5);
    controller->RegisterTarget(nullptr);
    const Vec3 frozen = cam->transform().position();
    Step(5);
    EXPECT_EQ(cam->transform().position(), frozen);
    EXPECT_EQ(controller->offset, Vec3(-1, 9, -11)) << "no target keeps the offset";
}

TEST_F(CameraControllerTest, TheVictoryShotEndsAtTwentyDegreesWithThePlayerTurnedRound) {
    Object* p = Object::Create("player");
    p->AddComponent<Player>();
    controller->Victory();
    // Forty frames of 1/30 s are about 1.33 s, enough for the view to narrow from 60 to exactly 20
    // degrees.
    Step(40, 1.f / 30);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 20);
    EXPECT_LT(math::Angle(p->transform().rotation(), math::Euler(0, 180, 0)), 1e-3f);
    EXPECT_EQ(Application::targetFrameRate(), 30);
}

} // namespace

/*
 * Checks the one-finger drag and the two-finger pan, zoom and roll as plain geometry. Each call of
 * Frame hands the current touch points to TouchCamera::Step, which changes the Pose in place, and
 * the tests compare that Pose with what the fingers should have done to the view. A gesture's
 * first frame only records where the fingers are, so a movement takes at least two frames, and an
 * empty frame ends the gesture. The last test runs the same logic as a component, with touches
 * arriving through the input system and the result landing on a real Camera.
 */
#include "game/control/TouchCamera.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

const Vec2 kScreen(800, 600);

// The world point an orthographic camera shows at a screen pixel (on its own plane).
Vec3 WorldUnder(const TouchCamera::Pose& pose, Vec2 pixel) {
    // The view is 2 * orthographicSize high, which gives the world units per pixel. With size 4
    // and 600 pixels, the pixel (400, 600) lies (0, 300) from the centre and maps to (0, 300) * 8
    // / 600 = (0, 4), the middle of the top edge.
    Vec2 local = (pixel - kScreen * 0.5f) * (2.f * pose.orthographicSize / kScreen.y);
    return pose.position + pose.rotation * Vec3(local, 0);
}

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Turns counter-clockwise about the origin for positive degrees; callers add the centre of the
// gesture afterwards.
Vec2 Rotated(Vec2 v, float degrees) {
    float r = degrees * math::Deg2Rad;
    return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}

struct TouchCameraTest : ::testing::Test {
    std::unique_ptr<TouchCamera> cam = std::make_unique<TouchCamera>(); // the gesture logic alone
    TouchCamera::Pose pose;
    void SetUp() override {
        pose.position = Vec3(1, 2, -10);
        pose.rotation = math::Euler(0, 0, 30); // rolled, so "local y" differs from world y
        pose.orthographicSize = 4;
    }
    void Frame(std::vector<Vec2> touches) { cam->Step(touches, kScreen, pose); }
};

} // namespace

TEST_F(TouchCameraTest, ATapMovesNothingAndDraggingTheFullHeightMovesTwiceTheSizeAgainstTheFinger) {
    const TouchCamera::Pose start = pose;
    Frame({{400, 100}});
    ExpectNear(pose.position, start.position);
    // Lifts the finger, so the next touch starts a new drag and does not continue the tap.
    Frame({});
    Frame({{400, 100}});
    // 600 pixels at 8 / 600 units each make 8 units, twice the size of 4. The camera moves down
    // its own y axis while the finger moves up, which keeps the scene under the finger.
    Frame({{400, 100 + kScreen.y}});
    ExpectNear(pose.position, start.position - start.rotation * Vec3(0, 2 * start.orthographicSize, 0));
    EXPECT_FLOAT_EQ(pose.orthographicSize, start.orthographicSize);
}

TEST_F(TouchCameraTest, TwoFingerGesturesKeepTheSceneUnderBothFingers) {
    struct Case {
        const char* what;
        Vec2 a0, b0, a1, b1;
        // The size scales by the old finger distance over the new one: spreading from 200 to 400
        // pixels gives 0.5. The roll is compared by magnitude only; a roll the wrong way would be
        // caught by the points under the fingers.
        float sizeFactor, rollDegrees;
    } cases[] = {
        {"spread to twice the distance", {300, 300}, {500, 300}, {200, 300}, {600, 300}, 0.5f, 0},
        {"pinch to half the distance", {200, 300}, {600, 300}, {300, 300}, {500, 300}, 2.f, 0},
        {"turn by 10 degrees",
         {300, 300},
         {500, 300},
         Vec2(400, 300) + Rotated({-100, 0}, 10),
         Vec2(400, 300) + Rotated({100, 0}, 10),
         1.f,
         10},
        {"pan, turn and spread at once",
         {300, 200},
         {450, 260},
         Vec2(480, 350) + Rotated({-150, -60}, -25),
         Vec2(480, 350) + Rotated({150, 60}, -25),
         0.5f,
         25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case changed both the pose and the touches remembered by the camera, so
        // each is renewed before the next gesture.
        SetUp();
        cam = std::make_unique<TouchCamera>();
        const TouchCamera::Pose start = pose;
        Frame({c.a0, c.b0});
        ExpectNear(pose.position, start.position); // the gesture's first frame only records
        // These two world points must end up under the new finger positions. Two points pin down
        // pan, zoom and roll together, so an error in one of them cannot hide behind another.
        const Vec3 underA = WorldUnder(pose, c.a0), underB = WorldUnder(pose, c.b0);
        Frame({c.a1, c.b1});
        EXPECT_NEAR(pose.orthographicSize, start.orthographicSize * c.sizeFactor, 1e-4);
        EXPECT_NEAR(math::Angle(start.rotation, pose.rotation), std::abs(c.rollDegrees), 1e-2);
        ExpectNear(WorldUnder(pose, c.a1), underA);
        ExpectNear(WorldUnder(pose, c.b1), underB);
        // The roll is about the viewing axis: the camera still looks the same way.
        ExpectNear(pose.rotation * Vec3(0, 0, 1), start.rotation * Vec3(0, 0, 1));
    }
}

TEST_F(TouchCameraTest, LiftingOneOfTwoFingersRestartsTheDragWithoutAJump) {
    Frame({{300, 300}, {500, 300}});
    Frame({{310, 300}, {510, 300}});
    const Vec3 before = pose.position;
    // Touch 0 now reads 510 where it read 310 a frame earlier. Taken as a drag, that would throw
    // the view 200 pixels sideways, so a change in the number of fingers has to start a new
    // recording.
    Frame({{510, 300}}); // the first finger lifted; the other is now touch 0
    ExpectNear(pose.position, before);
    Frame({{510, 330}});
    ExpectNear(pose.position,
               before - pose.rotation * Vec3(0, 30 * 2 * pose.orthographicSize / kScreen.y, 0));
}

TEST_F(TouchCameraTest, AThirdFingerIsIgnored) {
    TouchCamera other;
    TouchCamera::Pose otherPose = pose;
    Frame({{300, 300}, {500, 300}, {50, 50}});
    Frame({{250, 320}, {560, 280}, {700, 500}});
    // The reference camera sees the same first two fingers without the third, so any influence of
    // the third one would separate the two poses.
    other.Step({{300, 300}, {500, 300}}, kScreen, otherPose);
    other.Step({{250, 320}, {560, 280}}, kScreen, otherPose);
    ExpectNear(pose.position, otherPose.position, 1e-5f);
    EXPECT_FLOAT_EQ(pose.orthographicSize, otherPose.orthographicSize);
}

TEST_F(TouchCameraTest, FingersOnOnePixelOnlyPanAndNeverBreakTheCamera) {
    // A zoom by old over new distance has no value for 0 / 0 and would shrink the size to nothing
    // for 0 / 200. Both situations occur in these frames, and the size must remain 4.
    Frame({{400, 300}, {400, 300}});
    Frame({{420, 300}, {420, 300}}); // zero distance before and after
    Frame({{300, 300}, {500, 300}}); // from zero to some distance
    Frame({{300, 300}, {500, 300}});
    EXPECT_FLOAT_EQ(pose.orthographicSize, 4.f);
    EXPECT_TRUE(std::isfinite(pose.position.x) && std::isfinite(pose.rotation.w));
    EXPECT_NEAR(math::Angle(math::Euler(0, 0, 30), pose.rotation), 0, 1e-3);
    // Both fingers moved 20 px right together: the view panned by that much.
    Frame({});
    Vec3 start = pose.position;
    Frame({{400, 300}, {400, 300}});
    // The pan still works with no distance between the fingers: 20 pixels at 8 / 600 units each
    // are about 0.267 units.
    Frame({{420, 300}, {420, 300}});
    ExpectNear(pose.position, start - pose.rotation * Vec3(20 * 2 * 4 / kScreen.y, 0, 0));
}

TEST(TouchCameraComponent, FollowsTheFingersOnTheCameraOfItsObject) {
    World world;
    // Touches are global input state, so the test clears them both before it starts and after it
    // ends.
    Input::Reset();
    Object* o = Object::Create("Camera");
    auto* camera = o->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 3;
    auto* touch = o->AddComponent<TouchCamera>();
    EXPECT_EQ(touch->Camera(), camera);
    // Distances are given as parts of the real pixel height, which keeps the expected drag of 3
    // units independent of the window's size: h / 2 pixels times 2 * 3 / h.
    const float h = static_cast<float>(camera->pixelHeight());

    ScriptedInput in;
    in.BeginTouch(0, {100, 100});
    world.Frame(1.f / 60);
    in.MoveTouch(0, {100, 100 + h / 2});
    world.Frame(1.f / 60);
    ExpectNear(o->transform().position(), Vec3(0, -3, 0)); // half the screen: one orthographic size

    // The second finger starts a new gesture, and this frame only records it. The next one widens
    // the distance from 200 to 400 pixels, which halves the size from 3 to 1.5.
    in.BeginTouch(1, {300, 100 + h / 2});
    world.Frame(1.f / 60);
    in.MoveTouch(0, {0, 100 + h / 2});
    in.MoveTouch(1, {400, 100 + h / 2});
    world.Frame(1.f / 60);
    EXPECT_NEAR(camera->orthographicSize, 1.5f, 1e-4);
    Input::Reset();
}

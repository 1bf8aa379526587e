/*
 * Pans the camera with one finger, and pans, turns and zooms it with two. Update copies the camera
 * into a Pose, lets Step change it and writes it back. Step works on differences from the previous
 * call, whose fingers are kept in oldTouchPositions, so a change in finger count first records
 * positions and moves nothing.
 */
#include "game/control/TouchCamera.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

ENGINE_DEFINE_COMPONENT(TouchCamera)

using namespace engine;

namespace {

// Moves the camera by a screen-space offset taken in its own x/y plane.
void ApplyScreenOffset(TouchCamera::Pose& pose, Vec2 offset) {
    pose.position += pose.rotation * Vec3(offset, 0);
}

} // namespace

void TouchCamera::Step(const std::vector<Vec2>& touches, Vec2 screen, Pose& pose) {
    auto& slots = oldTouchPositions;
    if (touches.empty()) {
        // Forgetting the fingers keeps the next touch from being measured against an old position,
        // which would make the view jump.
        slots = {};
        return;
    }
    if (touches.size() == 1) {
        const Vec2 p = touches[0];
        if (slots[0] && !slots[1]) {
            // The orthographic size is half the view's height, hence the factor 2. With size 5 and
            // 1000 pixels of height, a drag of 100 pixels to the right moves the camera 1 unit
            // left, and the scene follows the finger.
            if (screen.y > 0)
                ApplyScreenOffset(pose, (*slots[0] - p) * pose.orthographicSize / screen.y * 2.f);
            slots[0] = p;
        } else {
            slots[0] = p;
            slots[1].reset();
        }
        return;
    }
    // Two or more fingers: only the first two count.
    const Vec2 a = touches[0], b = touches[1];
    if (!slots[1]) {
        slots[0] = a;
        slots[1] = b;
        oldTouchVector = a - b;
        oldTouchDistance = glm::length(oldTouchVector);
        return;
    }
    const Vec2 newVector = a - b;
    const float newDistance = glm::length(newVector);
    if (screen.y > 0) {
        // Centres the camera on the fingers' previous midpoint, so that the turn and zoom below
        // pivot there and not about the middle of the screen.
        ApplyScreenOffset(pose, (*slots[0] + *slots[1] - screen) * pose.orthographicSize / screen.y);
        // Fingers on one pixel (now or in the previous frame) give no direction and no scale:
        // that frame only pans.
        if (oldTouchDistance > 0 && newDistance > 0) {
            // The cross product of the old and new finger vectors over both lengths is the sine of
            // the turn. Rounding can push it just past 1, where asin gives NaN, hence the clamp.
            float sine = (oldTouchVector.y * newVector.x - oldTouchVector.x * newVector.y) /
                         oldTouchDistance / newDistance;
            float degrees = std::asin(std::clamp(sine, -1.f, 1.f)) / 0.017453292f;
            pose.rotation = pose.rotation * math::AngleAxis(degrees, Vec3(0, 0, 1));
            // Spreading the fingers from 100 to 200 pixels halves the size, which zooms in.
            pose.orthographicSize *= oldTouchDistance / newDistance;
        }
        // Moves back out by the new midpoint, and must come last because it needs the new rotation
        // and size. The scene point between the fingers thus stays between them.
        ApplyScreenOffset(pose, -(a + b - screen) * pose.orthographicSize / screen.y);
    }
    slots[0] = a;
    slots[1] = b;
    oldTouchVector = newVector;
    oldTouchDistance = newDistance;
}

engine::Camera* TouchCamera::Camera() {
    if (!camera) camera = GetComponent<engine::Camera>();
    return camera.get();
}

void TouchCamera::Update() {
    engine::Camera* cam = Camera();
    if (!cam) return;
    std::vector<Vec2> touches;
    for (int i = 0; i < Input::TouchCount() && i < 2; ++i)
        touches.push_back(Input::GetTouch(i).position);
    Pose pose{transform().position(), transform().rotation(), cam->orthographicSize};
    Step(touches, Vec2(static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight())), pose);
    transform().SetPositionAndRotation(pose.position, pose.rotation);
    cam->orthographicSize = pose.orthographicSize;
}

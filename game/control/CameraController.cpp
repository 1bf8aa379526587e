/*
 * LateUpdate takes the previous shake off the camera's position, eases the result towards target
 * plus offset, then lays a fresh shake on top. RegisterTarget and SetTargetFalling subtract the
 * same shakeApplied_, so a jolt does not leak into the offset or the fall limit. Victory starts a
 * separate routine lasting one second of game time.
 */
#include "game/control/CameraController.h"

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/control/Player.h"
#include "vesk/core/Corountine.h"

#include <algorithm>
#include <cmath>

ENGINE_DEFINE_COMPONENT(CameraController)

using namespace engine;

void CameraController::Start() {
    // The follow covers a fixed fraction per frame, so its speed depends on this rate.
    Application::SetTargetFrameRate(30);
}

void CameraController::RegisterTarget(Transform* t) {
    target_ = t;
    if (t) offset = transform().position() - shakeApplied_ - t->position();
}

void CameraController::Shake(float amplitude, float seconds) {
    // A new shake replaces a weaker one still running; a weaker one does not cut a strong one short.
    const float now = shakeSeconds_ > 0 ? shakeAmplitude_ * (shakeLeft_ / shakeSeconds_) : 0.f;
    // Compared with the faded strength: 0.4 at half time counts as 0.2, so a new 0.3 takes over.
    if (amplitude < now) return;
    shakeAmplitude_ = amplitude;
    // The minimum keeps the divisions by shakeSeconds_ valid when seconds is zero or negative.
    shakeSeconds_ = shakeLeft_ = std::max(seconds, 1e-3f);
}

void CameraController::SetTargetFalling(bool falling) {
    // Set only as a fall begins; otherwise repeated calls with true would lower the limit as the
    // camera descends.
    if (falling && !falling_) fallFloor_ = transform().position().y - shakeApplied_.y - fallFollowDepth;
    falling_ = falling;
}

void CameraController::LateUpdate() {
    // The follow works on the camera's own place; the shake is laid over it afterwards.
    Vec3 base = transform().position() - shakeApplied_;
    if (Transform* t = target_.get()) {
        Vec3 goal = t->position() + offset;
        if (falling_) goal.y = std::max(goal.y, fallFloor_);
        base = math::Lerp(base, goal, falling_ ? std::min(1.f, dampen * 2.5f) : dampen);
    }
    shakeApplied_ = Vec3(0);
    if (shakeLeft_ > 0) {
        shakeLeft_ = std::max(0.f, shakeLeft_ - Time::unscaledDeltaTime());
        shakePhase_ += Time::unscaledDeltaTime();
        // Fades linearly to zero; the division by 1.5, the peak of 1 + 0.5, keeps x and y within
        // k.
        const float k = shakeAmplitude_ * (shakeLeft_ / shakeSeconds_);
        // Two incommensurate wobbles per axis: a jolt, not a regular vibration.
        shakeApplied_ = Vec3(std::sin(shakePhase_ * 71.f) + 0.5f * std::sin(shakePhase_ * 113.f),
                             std::sin(shakePhase_ * 89.f + 1.3f) + 0.5f * std::sin(shakePhase_ * 131.f),
                             0.3f * std::sin(shakePhase_ * 97.f + 0.7f)) *
                        (k / 1.5f);
    }
    // When a shake runs out without a target, the last test still removes its leftover offset.
    if (target_ || shakeApplied_ != Vec3(0) || base != transform().position())
        transform().SetPosition(base + shakeApplied_);
}

void CameraController::Victory() {
    Vesk::Corountine::Invoke(IZoomPlayer(), *this);
}

Routine CameraController::IZoomPlayer() {
    float t = 0;
    const float targetFov = 20;
    Camera* cam = GetComponent<Camera>();
    const float f0 = cam ? cam->fieldOfView : targetFov;
    const Quat q = math::Euler(0, 180, 0);
    while (t < 1) {
        t += Time::deltaTime();
        if (Player::instance) {
            Transform& p = Player::instance->transform();
            // Each slerp starts from the rotation already reached, so the turn runs ahead of t;
            // the final pass sets it exactly.
            p.SetRotation(t >= 1 ? q : math::Slerp(p.rotation(), q, t));
        }
        if (cam) cam->fieldOfView = t >= 1 ? targetFov : f0 + (targetFov - f0) * std::min(t, 1.f);
        co_await WaitForEndOfFrame{};
    }
}

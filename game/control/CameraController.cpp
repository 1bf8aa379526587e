#include "game/control/CameraController.h"

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/control/Player.h"
#include "vesk/core/Corountine.h"

ENGINE_DEFINE_COMPONENT(CameraController)

using namespace engine;

void CameraController::Start() {
    Application::SetTargetFrameRate(30);
}

void CameraController::RegisterTarget(Transform* t) {
    target_ = t;
    if (t) offset = transform().position() - t->position();
}

void CameraController::LateUpdate() {
    if (Transform* t = target_.get())
        transform().SetPosition(math::Lerp(transform().position(), t->position() + offset, dampen));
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
            p.SetRotation(t >= 1 ? q : math::Slerp(p.rotation(), q, t));
        }
        if (cam) cam->fieldOfView = t >= 1 ? targetFov : f0 + (targetFov - f0) * std::min(t, 1.f);
        co_await WaitForEndOfFrame{};
    }
}

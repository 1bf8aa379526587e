/*
 * Supplies camera state to the renderer and to coordinate conversions. Enabled cameras register
 * with the RenderSystem, whose list serves both allCameras and the search for the main one, while
 * View copies pose, lens and screen size into plain data on each call.
 */
#include "engine/render/Camera.h"

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Camera)

int Camera::pixelWidth() const {
    // Before a screen size is set, 1280 by 720 stands in, so neither dimension is ever zero.
    return Application::screenWidth() > 0 ? Application::screenWidth() : 1280;
}
int Camera::pixelHeight() const {
    return Application::screenHeight() > 0 ? Application::screenHeight() : 720;
}

CameraView Camera::View() const {
    CameraView v;
    v.position = transform().position();
    v.rotation = transform().rotation();
    v.orthographic = orthographic;
    v.fieldOfView = fieldOfView;
    v.orthographicSize = orthographicSize;
    v.nearClipPlane = nearClipPlane;
    v.farClipPlane = farClipPlane;
    v.pixelWidth = pixelWidth();
    v.pixelHeight = pixelHeight();
    return v;
}

Camera* Camera::main() {
    const auto& all = allCameras();
    for (Camera* c : all)
        if (c->object().CompareTag("MainCamera")) return c;
    return all.empty() ? nullptr : all.front();
}

const std::vector<Camera*>& Camera::allCameras() {
    // Returned by reference when there is no World, so it must outlive the call.
    static const std::vector<Camera*> none;
    World* w = World::currentOrNull();
    return w ? RenderSystem::Get().cameras() : none;
}

void Camera::OnEnable() {
    RenderSystem::Get().Add(this);
}
void Camera::OnDisable() {
    // A camera can be disabled when no World is current, and then there is no list to leave.
    if (World::currentOrNull()) RenderSystem::Get().Remove(this);
}

} // namespace engine

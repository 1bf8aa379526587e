/*
 * Turns a camera's pose and lens into GL matrices, and converts points between world, viewport and
 * screen space in both directions. The forward way multiplies by the matrices of a ViewProjector,
 * which each CameraView call builds anew. The way back uses no matrices and rebuilds the point
 * from the lens values, so both ways must clamp the field of view alike.
 */
#include "engine/render/CameraView.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

Mat4 CameraView::View() const {
    const Mat4 camToWorld = glm::translate(Mat4(1.f), position) * glm::mat4_cast(glm::normalize(rotation));
    // The mirror is applied last, after the inverse has moved the point into the camera's frame: a
    // point 5 ahead is at z 5 there and at -5 in GL's eye space.
    return MirrorZ() * glm::inverse(camToWorld);
}

Mat4 CameraView::Projection() const {
    const float n = std::max(1e-4f, nearClipPlane);
    const float f = std::max(n + 1e-3f, farClipPlane);
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect();
        return glm::ortho(-w, w, -h, h, n, f);
    }
    const float fov = std::clamp(fieldOfView, 0.01f, 179.f) * math::Deg2Rad;
    return glm::perspective(fov, aspect(), n, f);
}

Vec3 ViewProjector::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 eye = view * Vec4(world, 1.f);
    const Vec4 clip = projection * eye;
    const float depth = -eye.z; // distance along forward
    // A point level with a perspective camera's eye has w near 0 and no projection, so it reports
    // the middle of the view instead of dividing.
    if (std::abs(clip.w) < 1e-8f) return {0.5f, 0.5f, depth};
    const Vec3 ndc = Vec3(clip) / clip.w;
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, depth};
}

Vec3 ViewProjector::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth, v.y * pixelHeight, v.z};
}

Vec3 CameraView::WorldToViewportPoint(const Vec3& world) const {
    return ViewProjector(*this).WorldToViewportPoint(world);
}

Vec3 CameraView::WorldToScreenPoint(const Vec3& world) const {
    return ViewProjector(*this).WorldToScreenPoint(world);
}

Vec3 CameraView::ScreenToWorldPoint(const Vec3& screen) const {
    const float nx = pixelWidth > 0 ? screen.x / float(pixelWidth) * 2 - 1 : 0;
    const float ny = pixelHeight > 0 ? screen.y / float(pixelHeight) * 2 - 1 : 0;
    Vec3 local;
    if (orthographic) {
        local = {nx * orthographicSize * aspect(), ny * orthographicSize, screen.z};
    } else {
        const float t = std::tan(std::clamp(fieldOfView, 0.01f, 179.f) * math::Deg2Rad * 0.5f);
        local = {nx * t * aspect() * screen.z, ny * t * screen.z, screen.z};
    }
    return position + glm::normalize(rotation) * local;
}

ViewRay CameraView::ScreenPointToRay(const Vec2& screen) const {
    const Vec3 a = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    if (orthographic) return {a, glm::normalize(rotation) * Vec3(0, 0, 1)};
    const Vec3 b = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1});
    return {a, math::Normalized(b - a)};
}

} // namespace engine

#pragma once
// The projection of a camera as plain data: pose, lens and target size in pixels, with the
// matrices the GL backend needs and the screen <-> world conversions of the Camera component.
//
// The world is left-handed (X right, Y up, Z forward); OpenGL's eye space is right-handed and
// looks down -Z. View() therefore mirrors Z after moving the world into the camera's frame, and
// nothing outside the renderer ever sees the mirrored coordinates.
#include "engine/math/Math.h"
#include "engine/render/Rect.h"

namespace engine {

struct ViewRay {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
};

struct CameraView {
    Vec3 position{0};
    Quat rotation = math::Identity();
    bool orthographic = false;
    float fieldOfView = 60;     // vertical, degrees (perspective)
    float orthographicSize = 5; // half the view's height in world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    int pixelWidth = 1280, pixelHeight = 720;

    float aspect() const { return pixelHeight > 0 ? float(pixelWidth) / float(pixelHeight) : 1.f; }
    Vec3 forward() const { return rotation * Vec3(0, 0, 1); }

    /// World -> GL eye space (Z mirrored).
    Mat4 View() const;
    /// GL clip space from eye space.
    Mat4 Projection() const;
    Mat4 ViewProjection() const { return Projection() * View(); }

    /// Screen pixels (origin lower left) and, in z, the distance in front of the camera along
    /// its forward axis.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    /// Viewport coordinates (0..1 across the view), z as for WorldToScreenPoint.
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    /// The world point at screen pixel (x, y) and distance z in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    /// The ray from the near plane through screen pixel (x, y).
    ViewRay ScreenPointToRay(const Vec2& screen) const;
};

/// A view's matrices computed once, for projecting many points with the same results as the
/// view's own conversions.
struct ViewProjector {
    Mat4 view, projection;
    float pixelWidth, pixelHeight;

    explicit ViewProjector(const CameraView& v)
        : view(v.View()), projection(v.Projection()), pixelWidth(float(v.pixelWidth)),
          pixelHeight(float(v.pixelHeight)) {}

    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
};

/// The camera-space mirror: the matrix that turns the engine's left-handed eye space into GL's.
inline Mat4 MirrorZ() {
    Mat4 m(1.f);
    m[2][2] = -1.f;
    return m;
}

} // namespace engine

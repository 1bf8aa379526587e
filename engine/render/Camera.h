#pragma once
// A camera component: perspective (vertical field of view) or orthographic (half height), drawn
// in increasing depth each frame. Its pixel size is the screen's.
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/math/Math.h"
#include "engine/render/CameraView.h"

#include <vector>

namespace engine {

class Camera : public Component {
    ENGINE_COMPONENT(Camera)
public:
    float fieldOfView = 60;
    bool orthographic = false;
    float orthographicSize = 5;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor = Color(0.53f, 0.75f, 0.92f);
    bool clear = true; // false: keeps what lower-depth cameras drew (depth is still cleared)
    float depth = 0;

    template <class V>
    void Fields(V& v) {
        v("fieldOfView", fieldOfView);
        v("orthographic", orthographic);
        v("orthographicSize", orthographicSize);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("backgroundColor", backgroundColor);
        v("clear", clear);
        v("depth", depth);
    }

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const { return View().aspect(); }
    /// The camera's current pose and lens as plain data.
    CameraView View() const;

    Vec3 WorldToScreenPoint(const Vec3& p) const { return View().WorldToScreenPoint(p); }
    Vec3 WorldToViewportPoint(const Vec3& p) const { return View().WorldToViewportPoint(p); }
    Vec3 ScreenToWorldPoint(const Vec3& p) const { return View().ScreenToWorldPoint(p); }
    ViewRay ScreenPointToRay(const Vec2& p) const { return View().ScreenPointToRay(p); }

    /// The first enabled camera tagged "MainCamera", else the first enabled camera; null if none.
    static Camera* main();
    /// The enabled cameras of the current World, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine

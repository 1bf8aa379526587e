#pragma once
// What one camera draws in a frame: mesh draw items, the light, the sky colour. The renderer
// components fill a RenderList; a backend draws it. Culling and sorting happen here, in plain
// C++, so the null backend runs the same CPU work as the GL one.
#include "engine/math/Math.h"
#include "engine/render/CameraView.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <vector>

namespace engine {

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Mat4 world{1.f};
    bool castShadows = true;
    bool receiveShadows = true;
    bool twoSided = false;
    int sortingOrder = 0;    // transparent items: higher draws later (on top)
    bool shadowOnly = false; // casts its shadow but is not drawn itself
};

struct LightSetup {
    Vec3 direction = Vec3(-0.3f, -0.8f, 0.5f); // the way the light travels (normalised when used)
    Color color = Color(1.f, 0.96f, 0.88f);
    float intensity = 1.f;
    Color skyAmbient = Color(0.55f, 0.62f, 0.72f);
    Color groundAmbient = Color(0.32f, 0.3f, 0.28f);
    bool shadows = true;
    float shadowStrength = 0.75f; // 1: full shadow, 0: none
};

/// The sky behind a camera that clears: a gradient from the zenith to the horizon and down to
/// the haze below it, a glow around the sun, and distance fog towards the horizon colour.
struct SkySetup {
    bool gradient = false; // false: the camera's flat clear colour
    Color zenith = Color(0.24f, 0.5f, 0.88f);
    Color horizon = Color(0.78f, 0.88f, 0.96f);
    Color below = Color(0.5f, 0.62f, 0.7f);
    float sunGlow = 1;         // 0: no sun disc or glow
    float fogStart = 40;       // metres from the camera
    float fogEnd = 320;        // full fog; <= fogStart: no fog
    float fogStrength = 0.85f; // the most fog there is, 0..1
};

struct FrameSetup {
    CameraView camera;
    Color clearColor = Color(0.53f, 0.75f, 0.92f); // sky
    bool clear = true;
    LightSetup light;
    SkySetup sky;
    float time = 0; // seconds, drives the water
};

/// The result of culling and sorting a list for one camera.
struct PreparedView {
    std::vector<uint32_t> opaque;      // visible opaque items, grouped by shading, texture and mesh
    std::vector<uint32_t> transparent; // visible transparent items, far to near
    std::vector<uint32_t> casters;     // shadow casters whose shadow may fall in view, by mesh
    Mat4 lightViewProj{1.f};
    bool hasShadows = false;
    size_t culled = 0;
};

class RenderList {
public:
    void Clear() { items_.clear(); }
    void Add(const DrawItem& item) {
        if (item.mesh && !item.mesh->indices.empty()) items_.push_back(item);
    }
    const std::vector<DrawItem>& items() const { return items_; }
    size_t size() const { return items_.size(); }

    /// Frustum-culls and sorts for `frame`'s camera, and fits the shadow map to the casters
    /// around what the camera looks at.
    void Prepare(const FrameSetup& frame, PreparedView& out) const;

private:
    std::vector<DrawItem> items_;
    mutable std::vector<float> depth_; // Prepare's scratch, kept so a frame allocates nothing
};

/// World-space bounding box of a local box under a matrix.
Bounds TransformBounds(const Bounds& local, const Mat4& world);

} // namespace engine

/*
 * Turns a list of draw items into sorted index lists for one camera and fits a light matrix around
 * the shadow casters. Prepare takes the frustum planes from the camera, then walks the items once,
 * testing each world box first as a caster and then for visibility. The sorts come after that loop
 * because the transparent one reads the depths it stores. The results are indices into items_, so
 * they go stale once the list is cleared or refilled.
 */
#include "engine/render/RenderList.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Moves the centre by the matrix and grows the half-size by the absolute matrix entries, which
// bounds the turned box without visiting its eight corners. Turned 45 degrees about z, half-sizes
// (1, 1, 1) become about (1.41, 1.41, 1). The w of the result is dropped, so the matrix must be
// affine.
Bounds TransformBounds(const Bounds& b, const Mat4& m) {
    const Vec3 c = Vec3(m * Vec4(b.center(), 1.f));
    const Vec3 e = b.extents();
    Vec3 r(0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i] += std::abs(m[j][i]) * e[j];
    return {c - r, c + r};
}

namespace {
struct Plane {
    Vec3 n;
    float d;
};

// Frustum planes from a clip matrix (Gribb/Hartmann), normals pointing inside.
void FrustumPlanes(const Mat4& m, Plane out[6]) {
    // glm indexes the column first, so each of these gathers one row of the matrix.
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A clip-space point is inside when x, y and z each lie between -w and w. x >= -w gives the
    // plane r3 + r0, and x <= w gives r3 - r0.
    const Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        // A degenerate matrix can give a zero normal; dividing by 1 then keeps NaN out of the
        // plane.
        const float len = glm::length(Vec3(p[i]));
        out[i] = {Vec3(p[i]) / (len > 0 ? len : 1.f), p[i].w / (len > 0 ? len : 1.f)};
    }
}

bool BoxOutside(const Plane planes[6], const Bounds& b) {
    const Vec3 c = b.center(), e = b.extents();
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        // The box's half-size measured along the plane normal. For extents (1, 2, 1) and normal
        // (0, 1, 0) it is 2, so a centre 2.5 behind the plane means the whole box is behind it.
        const float r = e.x * std::abs(p.n.x) + e.y * std::abs(p.n.y) + e.z * std::abs(p.n.z);
        if (glm::dot(p.n, c) + p.d < -r) return true;
    }
    // A box can miss the frustum and still not be fully behind one single plane. It is kept, so
    // the test errs only towards drawing too much.
    return false;
}
} // namespace

void RenderList::Prepare(const FrameSetup& frame, PreparedView& out) const {
    out.opaque.clear();
    out.transparent.clear();
    out.casters.clear();
    out.culled = 0;
    // lightViewProj is not reset, so its value belongs to this frame only when hasShadows ends up
    // true.
    out.hasShadows = false;

    const CameraView& cam = frame.camera;
    Plane planes[6];
    FrustumPlanes(cam.ViewProjection(), planes);
    const Vec3 fwd = cam.forward();

    // Shadows cover the casters inside a box around the point the camera looks at.
    Vec3 focus = cam.position + fwd * 15.f;
    // A camera looking down focuses where its view ray meets y = 0, at most 60 units away. From
    // height 10 with fwd.y = -0.5, t is 20. Below y = 0, t is negative and the point 15 units
    // ahead stays.
    if (fwd.y < -0.05f) {
        const float t = std::min(60.f, -cam.position.y / fwd.y);
        if (t > 0) focus = cam.position + fwd * t;
    }
    const float reach = cam.orthographic ? std::max(12.f, cam.orthographicSize * cam.aspect() * 1.5f) : 25.f;
    Bounds shadowBox{focus - Vec3(reach), focus + Vec3(reach)};
    Bounds casterBounds{};
    bool anyCaster = false;

    // A caster matters when the volume its shadow sweeps (its box pushed along the light, down
    // to below the lowest floor the camera sees) meets the view.
    const Vec3 lightDir = math::Normalized(frame.light.direction);
    // Long enough to drop 12 units along the light, capped at 40: with lightDir.y = -0.8 it is 15.
    // A nearly level or rising light takes 40 directly, which avoids dividing by almost zero.
    const float sweep = lightDir.y < -0.05f ? std::min(40.f, 12.f / -lightDir.y) : 40.f;
    const Vec3 push = lightDir * sweep;

    depth_.assign(items_.size(), 0.f);
    std::vector<float>& depth = depth_;
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const DrawItem& it = items_[i];
        const Bounds wb = TransformBounds(it.mesh->bounds(), it.world);
        const Material* mat = it.material ? it.material : Material::Default().get();
        const bool lit = mat->shading == Shading::Lit;
        // Casters are picked before the visibility test because an item off screen can still throw
        // a shadow into view.
        if (frame.light.shadows && it.castShadows && lit) {
            // Cutting the box to the shadow box stops one huge mesh from stretching the light's
            // fit. Without overlap, min exceeds max on some axis and the test below rejects the
            // item.
            const Bounds clipped{glm::max(wb.min, shadowBox.min), glm::min(wb.max, shadowBox.max)};
            const Bounds swept{glm::min(wb.min, wb.min + push), glm::max(wb.max, wb.max + push)};
            if (clipped.min.x <= clipped.max.x && clipped.min.y <= clipped.max.y &&
                clipped.min.z <= clipped.max.z && !BoxOutside(planes, swept)) {
                out.casters.push_back(i);
                if (!anyCaster) casterBounds = clipped;
                casterBounds.min = glm::min(casterBounds.min, clipped.min);
                casterBounds.max = glm::max(casterBounds.max, clipped.max);
                anyCaster = true;
            }
        }
        if (it.shadowOnly) continue;
        if (BoxOutside(planes, wb)) {
            ++out.culled;
            continue;
        }
        // Distance along the view direction, not straight-line distance to the camera.
        depth[i] = glm::dot(wb.center() - cam.position, fwd);
        (mat->IsTransparent() ? out.transparent : out.opaque).push_back(i);
    }

    auto matOf = [&](uint32_t i) {
        return items_[i].material ? items_[i].material : Material::Default().get();
    };
    // Opaque items sort so that the ones the back end can draw as instances of one call (same
    // shading, texture and mesh; the colour varies per instance) sit together.
    std::sort(out.opaque.begin(), out.opaque.end(), [&](uint32_t a, uint32_t b) {
        const Material *ma = matOf(a), *mb = matOf(b);
        if (ma->shading != mb->shading) return ma->shading < mb->shading;
        if (ma->mainTexture != mb->mainTexture) return ma->mainTexture < mb->mainTexture;
        if (items_[a].mesh != items_[b].mesh) return items_[a].mesh < items_[b].mesh;
        if (items_[a].receiveShadows != items_[b].receiveShadows) return items_[a].receiveShadows;
        if (items_[a].twoSided != items_[b].twoSided) return items_[b].twoSided;
        if (ma != mb) return ma < mb;
        // std::sort is not stable, so the index settles ties and keeps equal items in list order.
        return a < b;
    });
    std::sort(out.transparent.begin(), out.transparent.end(), [&](uint32_t a, uint32_t b) {
        if (items_[a].sortingOrder != items_[b].sortingOrder)
            return items_[a].sortingOrder < items_[b].sortingOrder;
        // Farther items go first so that nearer ones blend over them, but only within one
        // sortingOrder: order 1 at depth 50 still draws after order 0 at depth 5.
        if (depth[a] != depth[b]) return depth[a] > depth[b];
        return a < b;
    });
    std::sort(out.casters.begin(), out.casters.end(), [&](uint32_t a, uint32_t b) {
        if (items_[a].mesh != items_[b].mesh) return items_[a].mesh < items_[b].mesh;
        return a < b;
    });

    if (anyCaster) {
        const Vec3 dir = math::Normalized(frame.light.direction);
        const Vec3 c = casterBounds.center();
        // r is the radius of a sphere around the casters' box, so the fit holds for every light
        // direction. The light stands 2r back, which puts the casters between r and 3r, inside the
        // far plane at 4r. Extents (3, 4, 0) give r = 5, a light 10 away and a far plane at 20.
        const float r = std::max(0.5f, glm::length(casterBounds.extents()));
        CameraView light;
        light.orthographic = true;
        light.orthographicSize = r;
        light.pixelWidth = light.pixelHeight = 1;
        light.position = c - (glm::length(dir) > 0 ? dir : Vec3(0, -1, 0)) * (r * 2.f);
        // A light pointing almost straight up or down is nearly parallel to the y axis, which then
        // cannot serve as the up vector, so z takes its place.
        light.rotation = math::LookRotation(dir, std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0));
        light.nearClipPlane = 0.01f;
        light.farClipPlane = r * 4.f;
        out.lightViewProj = light.ViewProjection();
        out.hasShadows = true;
    }
}

} // namespace engine

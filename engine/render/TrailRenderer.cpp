/*
 * Records the object's path as timed points and draws it as a ribbon of quads facing the main
 * camera. Collect drops expired points, records a new one after enough movement, then builds the
 * quads from the copy in pts_. They go to the DrawWorld batch, not to the render list. Without a
 * view, points are still recorded but nothing is drawn.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/render/DrawWorld.h"
#include "engine/render/RenderList.h"

#include <algorithm>

namespace engine {

ENGINE_DEFINE_COMPONENT(TrailRenderer)

namespace {
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
} // namespace

void TrailRenderer::OnDisable() {
    Renderer::OnDisable();
    // Otherwise a re-enabled trail could stretch from the old place to the new one.
    points_.clear();
}

void TrailRenderer::Collect(RenderList&, const CameraView* view) {
    const double now = World::current().time().time;
    const Vec3 here = transform().position();
    // Points are stored oldest first, so checking the front is enough.
    while (!points_.empty() && now - points_.front().time > double(time))
        points_.pop_front();
    if (emitting && (points_.empty() || glm::length(here - points_.back().position) >= minVertexDistance))
        points_.push_back({here, now});
    // Between recorded points the ribbon's head follows the object.
    pts_.assign(points_.begin(), points_.end());
    // The extra point enters only the copy, so recorded points keep their spacing.
    if (emitting && !pts_.empty() && glm::length(here - pts_.back().position) > 1e-4f)
        pts_.push_back({here, now});
    // A ribbon needs two points, and a positive time keeps the division in age valid.
    if (pts_.size() < 2 || !view || time <= 0) return;

    const Material* mat = sharedMaterial ? sharedMaterial : Material::Default().get();
    const TexturePtr tex = mat->mainTexture ? mat->mainTexture : Texture::White();
    const size_t n = pts_.size();
    // Points run from the tail (oldest, index 0) to the head (newest).
    auto age = [&](size_t i) { return float((now - pts_[i].time) / double(time)); };
    auto side = [&](size_t i) {
        // The neighbours give the path's direction, and its cross product with the line to the
        // camera points across the ribbon. Where the path runs straight at the camera that
        // vanishes, and the width there becomes zero.
        const Vec3 a = pts_[i > 0 ? i - 1 : i].position, b = pts_[i + 1 < n ? i + 1 : i].position;
        Vec3 s = glm::cross(b - a, view->position - pts_[i].position);
        const float len = glm::length(s);
        return len > 1e-6f ? s / len : Vec3(0);
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        const float t0 = std::clamp(age(i), 0.f, 1.f), t1 = std::clamp(age(i + 1), 0.f, 1.f);
        // Half the width, as the corners go out to both sides. From startWidth 1 to endWidth 0, a
        // point halfway through its life reaches 0.25 each way.
        const float w0 = (startWidth + (endWidth - startWidth) * t0) * 0.5f;
        const float w1 = (startWidth + (endWidth - startWidth) * t1) * 0.5f;
        const Vec3 s0 = side(i) * w0, s1 = side(i + 1) * w1;
        const Vec3 p0 = pts_[i].position, p1 = pts_[i + 1].position;
        const Vec3 corners[4] = {p0 - s0, p1 - s1, p1 + s1, p0 + s0};
        // u runs from 1 at the tail to 0 at the head by point count, not length: five points give
        // steps of 0.25.
        const float u0 = 1.f - float(i) / float(n - 1), u1 = 1.f - float(i + 1) / float(n - 1);
        const Vec2 uv[4] = {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}};
        const Color c0 = Mul(Mix(startColor, endColor, t0), mat->color);
        const Color c1 = Mul(Mix(startColor, endColor, t1), mat->color);
        const Color colors[4] = {c0, c1, c1, c0};
        DrawWorld::Frame().Quad(corners, uv, colors, tex);
    }
}

} // namespace engine

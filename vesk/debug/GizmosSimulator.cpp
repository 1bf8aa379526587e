/*
 * Keeps requested debug shapes as callbacks with an expiry time and turns them into camera-facing
 * quads late in each frame. The Draw methods wrap a primitive in a closure; Collect later runs the
 * closures, whose primitives append segments through the shared gSink and gColor. LateUpdate
 * handles the toggle key, collects, and widens each segment into a thin quad. Shapes are therefore
 * rebuilt on every collection until they expire, and primitives have an effect only while Collect
 * runs.
 */
#include "vesk/debug/GizmosSimulator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawWorld.h"
#include "engine/render/Texture.h"

namespace Vesk {

ENGINE_DEFINE_COMPONENT(GizmosSimulator)

using engine::Vec3;

namespace {

constexpr int kCircleSegments = 20;
constexpr float kLineWidth = 0.025f; // metres

// The scene-view primitives: each appends line segments to the collection running now, in the
// colour of the shape being drawn.
std::vector<GizmosSimulator::Segment>* gSink = nullptr;
// Set by the wrapper made in Draw just before each shape runs.
engine::Color gColor = engine::Color::White();

// Outside Collect there is no sink and the segment is dropped.
void Segment(const Vec3& a, const Vec3& b) {
    if (gSink) gSink->push_back({a, b, gColor});
}

// u and v must be perpendicular unit vectors spanning the circle's plane, or the result is an
// ellipse. The last step is a full turn, which closes the ring at its starting point.
void Circle(const Vec3& c, float r, const Vec3& u, const Vec3& v) {
    Vec3 prev = c + u * r;
    for (int i = 1; i <= kCircleSegments; ++i) {
        const float a = 6.2831853f * float(i) / kCircleSegments;
        const Vec3 p = c + (u * std::cos(a) + v * std::sin(a)) * r;
        Segment(prev, p);
        prev = p;
    }
}

void WireSpherePrimitive(const Vec3& c, float r) {
    Circle(c, r, {1, 0, 0}, {0, 0, 1});
    Circle(c, r, {1, 0, 0}, {0, 1, 0});
    Circle(c, r, {0, 1, 0}, {0, 0, 1});
}

// A solid sphere reads as a denser cage: the three great circles and two latitudes.
void SpherePrimitive(const Vec3& c, float r) {
    WireSpherePrimitive(c, r);
    // At half the radius above or below the centre, a ring lies on the sphere when its radius is
    // sqrt(3)/2 of r, since 0.25 + 0.75 = 1.
    const float h = r * 0.5f, rr = r * 0.8660254f;
    Circle(c + Vec3(0, h, 0), rr, {1, 0, 0}, {0, 0, 1});
    Circle(c - Vec3(0, h, 0), rr, {1, 0, 0}, {0, 0, 1});
}

void WireCubePrimitive(const Vec3& c, const Vec3& size) {
    const Vec3 h = size * 0.5f;
    // Bits 1, 2 and 4 of the index choose the positive side on x, y and z; corner 5 is +x, -y, +z.
    auto corner = [&](int i) { return c + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z); };
    // An edge joins two corners that differ in one bit. Starting only from the corner with that
    // bit clear yields each of the 12 edges once.
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if (!(i & bit)) Segment(corner(i), corner(i | bit));
}

// A solid cube: its edges and the diagonals of its faces.
void CubePrimitive(const Vec3& c, const Vec3& size) {
    WireCubePrimitive(c, size);
    const Vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.f, 1.f}) {
            // Opposite corners of the box, both then moved onto the face at s along axis, leave
            // one diagonal for each of the six faces.
            Vec3 a = -h, b = h;
            a[axis] = b[axis] = s * h[axis];
            Segment(c + a, c + b);
        }
}

void LinePrimitive(const Vec3& from, const Vec3& to) {
    Segment(from, to);
}

void RayPrimitive(const Vec3& origin, const Vec3& direction) {
    Segment(origin, origin + direction);
}

// Real time, so a shape's expiry does not depend on game time.
float Now() {
    return static_cast<float>(engine::Time::realtimeSinceStartup());
}

} // namespace

void GizmosSimulator::DrawSphere(const Vec3& position, float size, const engine::Color& color,
                                 float duration) {
    // The values are captured by copy, because the closure runs after the caller's arguments may
    // be gone.
    Draw([position, size] { SpherePrimitive(position, size); }, color, duration);
}

void GizmosSimulator::DrawWireSphere(const Vec3& position, float size, const engine::Color& color,
                                     float duration) {
    Draw([position, size] { WireSpherePrimitive(position, size); }, color, duration);
}

void GizmosSimulator::DrawCube(const Vec3& center, const Vec3& size, const engine::Color& color,
                               float duration) {
    Draw([center, size] { CubePrimitive(center, size); }, color, duration);
}

void GizmosSimulator::DrawWireCube(const Vec3& center, const Vec3& size, const engine::Color& color,
                                   float duration) {
    Draw([center, size] { WireCubePrimitive(center, size); }, color, duration);
}

void GizmosSimulator::DrawLine(const Vec3& from, const Vec3& to, const engine::Color& color, float duration) {
    Draw([from, to] { LinePrimitive(from, to); }, color, duration);
}

void GizmosSimulator::DrawRay(const Vec3& origin, const Vec3& direction, const engine::Color& color,
                              float duration) {
    Draw([origin, direction] { RayPrimitive(origin, direction); }, color, duration);
}

void GizmosSimulator::Draw(std::function<void()> drawer, const engine::Color& color, float duration) {
    if (!show || !drawer) return;
    // Setting the colour inside the wrapper ties it to the shape, whatever was drawn before. A
    // negative duration counts as 0.
    drawers.emplace_back(
        [drawer = std::move(drawer), color] {
            gColor = color;
            drawer();
        },
        Now() + std::max(duration, 0.f));
}

// A callback must not call Draw, which could reallocate the vector being walked here.
void GizmosSimulator::Collect(std::vector<Segment>& out) {
    const float now = Now();
    // The previous sink is put back afterwards, so a nested collection would not redirect the
    // outer one.
    std::vector<Segment>* previous = std::exchange(gSink, &out);
    for (auto& d : drawers)
        if (d.drawCallback) d.drawCallback();
    gSink = previous;
    // Expired shapes go only after all callbacks have run, so a request with duration 0 is still
    // drawn once.
    std::erase_if(drawers, [now](const GizmosDrawer& d) { return d.finishTime <= now; });
}

GizmosSimulator& GizmosSimulator::Ensure() {
    if (instance) return *instance;
    engine::Object* o = engine::Object::Create("GizmosSimulator");
    o->AddComponent<GizmosSimulator>(); // its Awake makes it the instance and keeps it
    return *instance;
}

void GizmosSimulator::LateUpdate() {
    if (engine::Input::GetKeyDown(engine::KeyCode::F3)) {
        show = !show;
        // Without this, shapes still pending would reappear when the view is switched on again.
        if (!show) drawers.clear();
    }
    if (!show || drawers.empty()) return;
    segments_.clear();
    // Collecting comes before the camera check so that shapes also expire while there is no main
    // camera.
    Collect(segments_);
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const Vec3 eye = cam->transform().position();
    const engine::Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    engine::DrawWorld& batch = engine::DrawWorld::Frame();
    for (const Segment& s : segments_) {
        const Vec3 dir = s.to - s.from;
        // Perpendicular to both the line and the direction from its midpoint to the eye, so the
        // quad turns its broad side to the camera.
        Vec3 side = glm::cross(dir, eye - (s.from + s.to) * 0.5f);
        const float len = glm::length(side);
        // The cross product vanishes for a line of no length or one pointing straight at the eye;
        // skipping it avoids a division by almost zero.
        if (len < 1e-6f) continue;
        // Half the width goes to each side of the line, 0.0125 for a width of 0.025.
        side *= kLineWidth * 0.5f / len;
        const Vec3 corners[4] = {s.from - side, s.to - side, s.to + side, s.from + side};
        const engine::Color colors[4] = {s.color, s.color, s.color, s.color};
        batch.Quad(corners, uv, colors, engine::Texture::White(), false);
    }
}

} // namespace Vesk

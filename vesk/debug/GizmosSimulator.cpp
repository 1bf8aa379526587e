#include "vesk/debug/GizmosSimulator.h"

#include "engine/core/Reflection.h"

namespace Vesk {

ENGINE_DEFINE_COMPONENT(GizmosSimulator)

namespace {
// The scene-view primitives. There is no debug draw in the game yet; a renderer-backed one can
// fill these in without touching the callers.
void SpherePrimitive(const engine::Vec3&, float) {}
void WireSpherePrimitive(const engine::Vec3&, float) {}
void CubePrimitive(const engine::Vec3&, const engine::Vec3&) {}
void WireCubePrimitive(const engine::Vec3&, const engine::Vec3&) {}
void LinePrimitive(const engine::Vec3&, const engine::Vec3&) {}
void RayPrimitive(const engine::Vec3&, const engine::Vec3&) {}
} // namespace

void GizmosSimulator::DrawSphere(const engine::Vec3& position, float size, const engine::Color& color,
                                 float duration) {
    Draw([position, size] { SpherePrimitive(position, size); }, color, duration);
}

void GizmosSimulator::DrawWireSphere(const engine::Vec3& position, float size, const engine::Color& color,
                                     float duration) {
    Draw([position, size] { WireSpherePrimitive(position, size); }, color, duration);
}

void GizmosSimulator::DrawCube(const engine::Vec3& center, const engine::Vec3& size,
                               const engine::Color& color, float duration) {
    Draw([center, size] { CubePrimitive(center, size); }, color, duration);
}

void GizmosSimulator::DrawWireCube(const engine::Vec3& center, const engine::Vec3& size,
                                   const engine::Color& color, float duration) {
    Draw([center, size] { WireCubePrimitive(center, size); }, color, duration);
}

void GizmosSimulator::DrawLine(const engine::Vec3& from, const engine::Vec3& to, const engine::Color& color,
                               float duration) {
    Draw([from, to] { LinePrimitive(from, to); }, color, duration);
}

void GizmosSimulator::DrawRay(const engine::Vec3& origin, const engine::Vec3& direction,
                              const engine::Color& color, float duration) {
    Draw([origin, direction] { RayPrimitive(origin, direction); }, color, duration);
}

void GizmosSimulator::Draw(std::function<void()>, const engine::Color&, float) {}

} // namespace Vesk

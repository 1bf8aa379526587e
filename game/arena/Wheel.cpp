/*
 * Start looks up the box once, and each GetOverlap call refills the shared overlap_ list from a
 * box query around the wheel, so a returned result holds only until the next call.
 */
#include "game/arena/Wheel.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "vesk/debug/GizmosSimulator.h"

ENGINE_DEFINE_COMPONENT(Wheel)

namespace {
constexpr float kHalfExtentFactor = 0.7f; // half-extents: the box is 1.4 x the collider per axis
}

void Wheel::Start() {
    boxCollider = GetComponentInChildren<engine::BoxCollider>();
    MapProps::Start();
}

const std::vector<engine::Collider*>& Wheel::GetOverlap() {
    overlap_.clear();
    // Without a box collider the list stays empty.
    if (!boxCollider) return overlap_;
    engine::Transform& box = boxCollider->transform();
    // A side of 1 m under local scale 2 makes s 2 and the half-extent 1.4.
    const engine::Vec3 s = boxCollider->size() * box.localScale();
    const engine::Vec3 at = transform().position();
    engine::Physics::OverlapBoxNonAlloc(at, s * kHalfExtentFactor, overlap_, box.localRotation(),
                                        strikeLayers);
    if (auto* g = Vesk::GizmosSimulator::instance.get()) g->DrawCube(at, s, engine::Color::Red(), 1.f);
    return overlap_;
}

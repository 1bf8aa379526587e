/*
 * Passes a collider's enabling, disabling and changes to the physics system; without one, changes
 * are only stored.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsSystem.h"

namespace engine {

void Collider::OnEnable() {
    PhysicsSystem::Get().Add(*this);
}

void Collider::OnDisable() {
    if (system_) system_->Remove(*this);
}

void Collider::SetIsTrigger(bool on) {
    isTrigger_ = on;
    // A non-null shape_ must imply a non-null system_, which is used here unchecked.
    if (shape_) system_->world().SetShapeTrigger(shape_, on);
}

void Collider::SetCenter(const Vec3& c) {
    center_ = c;
    GeometryChanged();
}

uint64_t Collider::physicsId() const {
    return shape_ ? system_->world().ShapeId(shape_) : 0;
}

void Collider::GeometryChanged() {
    if (system_) system_->GeometryChanged(*this);
}

} // namespace engine

/*
 * Holds a capsule's dimensions and axis, reports each change through GeometryChanged and builds
 * shape settings on request.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Reflection.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(CapsuleCollider)

void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    GeometryChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    GeometryChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = axis < 0 || axis > 2 ? 1 : axis;
    GeometryChanged();
}

ShapeSettings CapsuleCollider::Geometry() const {
    ShapeSettings g;
    g.type = ShapeType::Capsule;
    g.radius = radius_;
    g.height = height_;
    // Checked again because Fields exposes direction_ directly, past SetDirection's check: a
    // stored 3 gives axis 1.
    g.direction = direction_ < 0 || direction_ > 2 ? 1 : direction_;
    return g;
}

} // namespace engine

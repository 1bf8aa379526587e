/*
 * Describes a sphere to the collider base; the radius is stored before GeometryChanged runs, so
 * Geometry already gives the new size.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Reflection.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(SphereCollider)

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    GeometryChanged();
}

ShapeSettings SphereCollider::Geometry() const {
    ShapeSettings g;
    g.type = ShapeType::Sphere;
    g.radius = radius_;
    return g;
}

} // namespace engine

/*
 * Keeps a box's full size and copies it into shape settings on request; SetSize also reports the
 * change.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Reflection.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(BoxCollider)

void BoxCollider::SetSize(const Vec3& s) {
    size_ = s;
    GeometryChanged();
}

ShapeSettings BoxCollider::Geometry() const {
    ShapeSettings g;
    g.type = ShapeType::Box;
    g.size = size_;
    return g;
}

} // namespace engine

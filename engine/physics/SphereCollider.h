#pragma once
#include "engine/core/ComponentType.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
    ENGINE_COMPONENT(SphereCollider)
public:
    float radius() const { return radius_; } ///< scaled by the largest axis of the object's scale
    void SetRadius(float r);
    ShapeSettings Geometry() const override;

    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
        v("radius", radius_);
    }

private:
    float radius_ = 0.5f;
};

} // namespace engine

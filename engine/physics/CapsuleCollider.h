#pragma once
#include "engine/core/ComponentType.h"
#include "engine/physics/Collider.h"

namespace engine {

/// A capsule along one axis of its object: 0 X, 1 Y (default), 2 Z. `height` includes both caps.
class CapsuleCollider : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
public:
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    int direction() const { return direction_; }
    void SetDirection(int axis);
    ShapeSettings Geometry() const override;

    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
        v("radius", radius_);
        v("height", height_);
        v("direction", direction_);
    }

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

} // namespace engine

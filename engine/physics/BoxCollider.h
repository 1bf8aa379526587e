/*
 * A box collider built around one stored size, 1 along each axis by default.
 */
#pragma once
#include "engine/core/ComponentType.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)
public:
    const Vec3& size() const { return size_; } ///< full size, in the object's space
    void SetSize(const Vec3& s);
    ShapeSettings Geometry() const override;

    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
        // Visits size_ itself, so a visitor that writes it bypasses SetSize and its
        // GeometryChanged call.
        v("size", size_);
    }

private:
    Vec3 size_{1.f};
};

} // namespace engine

#pragma once
#include "engine/core/ComponentType.h"
#include "engine/physics/Collider.h"

#include <memory>

namespace engine {

/// A triangle mesh, for arena floors and other static geometry. On a dynamic body it collides but
/// adds no mass; concave meshes do not collide with each other.
class MeshCollider : public Collider {
    ENGINE_COMPONENT(MeshCollider)
public:
    const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const TriangleMesh> mesh);
    ShapeSettings Geometry() const override;

    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
    }

private:
    std::shared_ptr<const TriangleMesh> mesh_;
};

} // namespace engine
